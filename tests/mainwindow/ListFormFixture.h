#pragma once

#include "WidgetLookup.h"
#include <mainwindow/ListForm.h>

#include <QAbstractItemView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <designkit/TitledFrame.h>

// The main window a test drives, made hidden, with the lookups its tests
// share; a test's own fixture adds what only it needs.
struct ListFormFixture
{
    ListFormFixture() : form(new ListForm) {}
    ~ListFormFixture() { delete form; }
    ListFormFixture(const ListFormFixture&) = delete;
    ListFormFixture& operator=(const ListFormFixture&) = delete;

    template <typename T> T* child(const char* name) const { return ::child<T>(form, name); }
    QAbstractItemView* list() const { return child<QAbstractItemView>("ProjectList"); }
    QStringList entries() const { return listEntries(list()); }
    int row() const { return currentRow(list()); }
    QString selected() const { return currentEntry(list()); }
    void select(int r) const { selectRow(list(), r); }
    int count() const { return int(entries().size()); }
    // The selected project as the window shows it.
    QString caption() const { return child<TitledFrame>("CurProjectFrame")->caption(); }
    QString creator() const { return child<QLineEdit>("AuthorName")->text(); }
    QString initiator() const { return child<QLineEdit>("ProjectInitional")->text(); }
    QString description() const { return child<QPlainTextEdit>("Description")->toPlainText(); }

    ListForm* form;
};
