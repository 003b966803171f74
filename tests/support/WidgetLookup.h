#pragma once

#include <QObject>
#include <QStringList>

class QListWidget;

// A widget of a window, found by its objectName. A missing one ends the run
// at once: every later step would only crash on the null pointer.
template <typename T> T* child(const QObject* root, const char* name)
{
    T* widget = root->findChild<T*>(QLatin1String(name));
    if (!widget) {
        qFatal("no widget %s", name);
    }
    return widget;
}

// The texts of a list's entries, top to bottom.
QStringList listEntries(const QListWidget* list);
