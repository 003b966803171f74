#pragma once

#include <QObject>
#include <QRect>
#include <QStringList>

class QAbstractItemView;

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

// List helpers that work for any item view, so tests do not depend on
// whether a list is an item widget or a view over a model.
// The texts of a list's entries, top to bottom.
QStringList listEntries(const QAbstractItemView* list);
// The current row, -1 when there is none.
int currentRow(const QAbstractItemView* list);
// The text of the current row, empty when there is none.
QString currentEntry(const QAbstractItemView* list);
// Makes row the current (and selected) one, as the keyboard would.
void selectRow(QAbstractItemView* list, int row);
// The row's rectangle in the list's viewport, for mouse clicks.
QRect rowRect(const QAbstractItemView* list, int row);
// Does to the list what would take its selection away in a plain item view:
// "ctrl-click" or "ctrl-space" on row, "click-below" or "ctrl-click-below"
// the entries. False for a gesture it does not know.
bool tryToClearSelection(QAbstractItemView* list, int row, const QString& gesture);
