#pragma once

#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <mainwindow/MainWindow.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <designkit/TitledFrame.h>

#include <initializer_list>

// Projects in the program's projects folder, each with its own name as its
// creator, so the data shown tell which one is selected.
inline void makeSelfNamedProjects(TestEnvironment& env, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        env.dir.makeProject(QStringLiteral("program/Projects/") + QString::fromUtf8(name),
                            QString::fromUtf8(name));
    }
}

// Until the selection's data are shown and no listing is under way: a
// selection's load runs on a worker and is shown when it ends.
inline void settle(const MainWindow* form)
{
    QTRY_VERIFY_WITH_TIMEOUT(!form->isLoadingProject(), 10000);
}

// The main window a test drives, made hidden, with the lookups its tests
// share; a test's own fixture adds what only it needs.
struct MainWindowFixture
{
    // The window as the user first sees it: its first entry's data shown.
    MainWindowFixture() : form(new MainWindow) { settle(); }
    ~MainWindowFixture() { delete form; }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    template <typename T> T* child(const char* name) const { return ::child<T>(form, name); }
    QAbstractItemView* list() const { return child<QAbstractItemView>("projectList"); }
    QStringList entries() const { return listEntries(list()); }
    int row() const { return currentRow(list()); }
    QString selected() const { return currentEntry(list()); }
    // A selection, and its data shown: a selection's load runs on a worker
    // and is shown when it ends.
    void select(int r) const
    {
        selectRow(list(), r);
        settle();
    }
    void settle() const { ::settle(form); }
    int count() const { return int(entries().size()); }
    // The selected project as the window shows it.
    QString caption() const { return child<TitledFrame>("projectFrame")->caption(); }
    QString creator() const { return child<QLineEdit>("creatorBox")->text(); }
    QString initiator() const { return child<QLineEdit>("initiatorBox")->text(); }
    QString description() const { return child<QPlainTextEdit>("descriptionBox")->toPlainText(); }

    MainWindow* form;
};

// The main window shown, for the suites that drive it with clicks and wait
// for its work.
struct ShownMainWindow : MainWindowFixture
{
    ShownMainWindow()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void click(const char* name) const { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
};

// The wait window on screen, if any.
inline QWidget* shownWaitWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("waitWindow") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}
