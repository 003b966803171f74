#include "ProgramWindows.h"
#include "SplashWindow.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <designkit/TitledFrame.h>
#include <dialogs/AboutDialog.h>
#include <mainwindow/MainWindow.h>

#include <QAccessible>
#include <QTest>

#include <memory>

// What a screen reader announces for the controls whose text is not plain
// text: the description frame inside the frame that bears the project's
// name, and the pictures with lettering.
class TestAccessibleNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void announcedNames_data();
    void announcedNames();
    void windowRoles_data();
    void windowRoles();
};

// Object names repeat between windows: "logoPicture" is in the main window and the splash,
// "bannerPicture" in the main window and the about box. The window column decides which one is
// meant.
void TestAccessibleNames::announcedNames_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const QString description = QStringLiteral("Описание проекта");
    const QString title = QStringLiteral("Ardenta");
    QTest::newRow("main window: current project's frame") << "MainWindow"
                                                          << "projectFrame" << QStringLiteral("Альфа");
    QTest::newRow("main window: description frame") << "MainWindow"
                                                    << "descriptionFrame" << description;
    QTest::newRow("main window: description box") << "MainWindow"
                                                  << "descriptionBox" << description;
    QTest::newRow("main window: banner") << "MainWindow"
                                         << "bannerPicture" << title;
    QTest::newRow("main window: copyright") << "MainWindow"
                                            << "copyrightPicture" << QStringLiteral("© 2026 Ardenta");
    QTest::newRow("main window: logo") << "MainWindow"
                                       << "logoPicture" << title;
    QTest::newRow("splash: logo") << "SplashWindow"
                                  << "logoPicture" << title;
    QTest::newRow("about: disc") << "AboutDialog"
                                 << "bannerPicture" << title;
}

void TestAccessibleNames::announcedNames()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    TestEnvironment env;
    // A selected project, so the frame around the description bears its name.
    env.dir.makeProject(QStringLiteral("program/Projects/Альфа"));
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("MainWindow")) {
        shown = std::make_unique<MainWindow>();
        // Once the selection's load, on a worker, is shown.
        QTRY_COMPARE(child<TitledFrame>(shown.get(), "projectFrame")->caption(), QStringLiteral("Альфа"));
    } else if (window == QLatin1String("SplashWindow")) {
        shown = std::make_unique<SplashWindow>();
    } else {
        shown = std::make_unique<AboutDialog>();
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(child<QWidget>(shown.get(), qPrintable(control)));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestAccessibleNames::windowRoles_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QAccessible::Role>("role");
    // A frame to a screen reader, as any program's main window, not a
    // "filler" of no window.
    QTest::newRow("main window") << "MainWindow" << QAccessible::Window;
    for (const char* dialog :
         {"CreateProjectDialog", "SourceProjectDialog", "EditProjectDialog", "AboutDialog"}) {
        QTest::newRow(dialog) << QString::fromLatin1(dialog) << QAccessible::Dialog;
    }
}

void TestAccessibleNames::windowRoles()
{
    QFETCH(QString, window);
    QFETCH(QAccessible::Role, role);
    TestEnvironment env;
    const std::unique_ptr<QWidget> shown = makeWindow(window, env);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    // Named by its title, and still the parent of its controls.
    QCOMPARE(accessible->text(QAccessible::Name), shown->windowTitle());
    QVERIFY(accessible->childCount() > 0);
    QAccessibleInterface* first = accessible->child(0);
    QVERIFY(first);
    QCOMPARE(first->parent(), accessible);
}

// Widgets need a QApplication, which this macro creates before running the rows.
QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
