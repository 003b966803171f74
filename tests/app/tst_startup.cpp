#include "BoundedChild.h"
#include "SplashWindow.h"
#include "Startup.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/AppState.h>
#include <designkit/ObjectNames.h>
#include <mainwindow/MainWindow.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>

// The whole run: splash, then the main window until it is closed.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splashThenMainWindowThenEnd_data();
    void splashThenMainWindowThenEnd();
    void unfinishedListingHoldsUpNothing();
};

void TestStartup::splashThenMainWindowThenEnd_data()
{
    QTest::addColumn<bool>("otherFolder");      // the settings file names another folder
    QTest::addColumn<bool>("madeDuringSplash"); // a project is made while the splash is up
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("default folder") << false << false << QStringList{"Alpha"};
    QTest::newRow("folder of the settings file") << true << false << QStringList{"Other"};
    QTest::newRow("project made during the splash") << false << true << QStringList{"Alpha", "Late"};
}

void TestStartup::splashThenMainWindowThenEnd()
{
    QFETCH(bool, otherFolder);
    QFETCH(bool, madeDuringSplash);
    QFETCH(QStringList, expected);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("creator"));
    env.dir.makeProject(QStringLiteral("other/Other"));
    if (otherFolder) {
        env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                          QFile::encodeName(env.dir.path(QStringLiteral("other"))) + "\r\n");
    }
    bool splashSeen = false;
    bool clockMoved = true;
    QStringList listed;
    // The main window shows once its first entry's data are read: it is
    // looked for until then, a bounded number of times, and closed when
    // found; a window that never shows is closed all the same, so the test
    // fails rather than hangs.
    int looks = 0;
    std::function<void()> closeWhenShown = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<MainWindow*>(top);
            if (!form || (!form->isVisible() && looks < 3000)) {
                continue;
            }
            auto* list = child<QAbstractItemView>(form, ObjectNames::projectList);
            // A listing still running when the window came up fills
            // the list after the window's first paint.
            if (!QTest::qWaitFor([list] { return list->model()->rowCount() > 0; }, 5000)) {
                qWarning("the list was never filled");
            }
            if (form->isVisible()) {
                listed.append(listEntries(list));
            } else {
                qWarning("the main window never showed");
            }
            form->close();
            return;
        }
        if (++looks < 6000) {
            QTimer::singleShot(10, closeWhenShown);
        }
    };
    QTimer::singleShot(0, [&] {
        auto* splash = qobject_cast<SplashWindow*>(QApplication::activeModalWidget());
        splashSeen = splash != nullptr;
        if (madeDuringSplash) {
            // Past the clock tick of the folder's time stamp, so the change shows in it.
            clockMoved = env.dir.waitPastModificationOf(QStringLiteral("program/Projects"));
            env.dir.makeDir(QStringLiteral("program/Projects/Late"));
        }
        if (splash) {
            QTest::keyClick(splash, Qt::Key_Space);
        }
        QTimer::singleShot(0, closeWhenShown);
    });
    QCOMPARE(Startup::Main(), 0);
    QVERIFY(splashSeen);
    QVERIFY(clockMoved);
    QCOMPARE(listed, expected);
    QCOMPARE(AppState::templateFolder(), env.configFolder());
    QVERIFY(!QApplication::overrideCursor());
}

// A main window closed before it took the start-up's list drops it
// unfinished: with the share silent, that must not wait for the listing, or
// the program could not end. In a child that an alarm ends if it does.
void TestStartup::unfinishedListingHoldsUpNothing()
{
    const int result = runInBoundedChild([] {
        // Kept to the child's end: the held listing still uses its file system.
        auto* env = new TestEnvironment;
        env->fileSystem.hold();
        {
            PendingWork<ProjectStore::Listing> listing = Startup::listProjectsFolder();
            if (listing.waitFor(std::chrono::milliseconds(0))) {
                return 1;
            }
        }
        return 0;
    });
    QCOMPARE(result, 0);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
