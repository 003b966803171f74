#pragma once

#include "WidgetLookup.h"
#include <mainwindow/MainWindow.h>

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <designkit/TitledFrame.h>

// The main window a test drives, made hidden, with the lookups its tests
// share; a test's own fixture adds what only it needs.
struct MainWindowFixture
{
    MainWindowFixture() : form(new MainWindow) {}
    ~MainWindowFixture() { delete form; }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    template <typename T> T* child(const char* name) const { return ::child<T>(form, name); }
    QAbstractItemView* list() const { return child<QAbstractItemView>("projectList"); }
    QStringList entries() const { return listEntries(list()); }
    int row() const { return currentRow(list()); }
    QString selected() const { return currentEntry(list()); }
    void select(int r) const { selectRow(list(), r); }
    int count() const { return int(entries().size()); }
    // The selected project as the window shows it.
    QString caption() const { return child<TitledFrame>("projectFrame")->caption(); }
    QString creator() const { return child<QLineEdit>("creatorBox")->text(); }
    QString initiator() const { return child<QLineEdit>("initiatorBox")->text(); }
    QString description() const { return child<QPlainTextEdit>("descriptionBox")->toPlainText(); }

    MainWindow* form;
};
