/*
 * Checks how the main window fills its first list from a ProjectStore::Listing that was started
 * before the window, whether finished or still pending. A listing is used only if it names the
 * folder the window works with and its stamp still matches; otherwise the window reads the folder
 * itself. The later tests hold work on another thread with a promise, so that painting, loading
 * and messages happen in a known order. The disk and the settings file must be complete before the
 * window is built, because that is when they are compared with the listing.
 */
#include "MainWindowFixture.h"
#include "PaintLog.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <designkit/ObjectNames.h>
#include <mainwindow/MainWindow.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QApplication>
#include <QListView>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

// The main window's first list from a listing taken before the window.
class TestMainWindowStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void currentListingIsUsed();
    void staleListingIsDropped_data();
    void staleListingIsDropped();
    void windowIsPaintedBeforeAPendingListing();
    void longStartupListIsLaidOutInBatches();
    void firstEntrysMessageComesBeforeTheWindow_data();
    void firstEntrysMessageComesBeforeTheWindow();
};

namespace {

// Wraps a listing that is already complete in the type the window's constructor takes, so the
// window has nothing to wait for.
PendingWork<ProjectStore::Listing> ready(ProjectStore::Listing listing)
{
    return PendingWork<ProjectStore::Listing>::ready(std::move(listing));
}

// Reads the stamp at the moment of the call, so it has to be called after the test has finished
// making entries in the folder.
qint64 stampOf(const QString& folder)
{
    return Platform::fileSystem().changeStamp(folder + FileSystem::separator());
}

// Records how many entries the list had when the window was first painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const MainWindow* form) : m_form(form) {}
    // -1 means not painted yet. It has to differ from 0, which is a real result: painted with an
    // empty list.
    int rows = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the window handles it. The rows < 0 test keeps the
        // count of the first paint when more follow.
        if (watched == m_form && event->type() == QEvent::Paint && rows < 0) {
            rows = int(listEntries(child<QAbstractItemView>(m_form, ObjectNames::projectList)).size());
        }
        // The event is only watched, so the window must still receive it.
        return false;
    }

private:
    const MainWindow* m_form;
};

} // namespace

// Both conditions hold here: the listing names the projects folder and its stamp is read after
// OnDisk was made.
void TestMainWindowStartup::currentListingIsUsed()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/OnDisk"));
    const QString folder = env.projectsFolder();
    // Names the disk does not have show that the window took the listing.
    MainWindow form(
        ready({folder, {QStringLiteral("Взято"), QStringLiteral("OnDisk")}, stampOf(folder), {}}));
    QCOMPARE(listEntries(child<QAbstractItemView>(&form, ObjectNames::projectList)),
             (QStringList{QStringLiteral("Взято"), QStringLiteral("OnDisk")}));
}

// Each row spoils one condition. The first two use the true stamp of the listed folder, so only
// the folder can be the reason for dropping the listing.
void TestMainWindowStartup::staleListingIsDropped_data()
{
    QTest::addColumn<QString>("settingsLine"); // empty: no settings file
    QTest::addColumn<QString>("listedFolder"); // relative to the test folder
    QTest::addColumn<int>("stampShift");       // -1: stamp unknown
    QTest::newRow("of another folder") << ""
                                       << "elsewhere" << 0;
    QTest::newRow("settings file names another folder") << "other"
                                                        << "program/Projects" << 0;
    QTest::newRow("folder changed since") << ""
                                          << "program/Projects" << 1;
    QTest::newRow("stamp unknown") << ""
                                   << "program/Projects" << -1;
}

// The three folders hold differently named projects and "Stale" is in none of them, so the one
// entry shown tells which folder the list came from.
void TestMainWindowStartup::staleListingIsDropped()
{
    QFETCH(QString, settingsLine);
    QFETCH(QString, listedFolder);
    QFETCH(int, stampShift);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Default"));
    env.dir.makeProject(QStringLiteral("other/Other"));
    env.dir.makeProject(QStringLiteral("elsewhere/Elsewhere"));
    QString expected = QStringLiteral("Default");
    if (!settingsLine.isEmpty()) {
        // The line ends in CR LF, so the window must take the path without them to find the
        // folder.
        env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                          QFile::encodeName(env.dir.path(settingsLine)) + "\r\n");
        expected = QStringLiteral("Other");
    }
    const QString folder = env.dir.path(listedFolder);
    // A shift of 0 keeps the true stamp and 1 makes it differ by one. A negative shift is not
    // added but replaces the stamp with -1, which must not pass for a match.
    const qint64 stamp = stampShift < 0 ? -1 : stampOf(folder) + stampShift;
    MainWindow form(ready({folder, {QStringLiteral("Stale")}, stamp, {}}));
    QCOMPARE(listEntries(child<QAbstractItemView>(&form, ObjectNames::projectList)), QStringList{expected});
    // Dropping a listing is silent: the user sees only the right list.
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowStartup::windowIsPaintedBeforeAPendingListing()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("creator"));
    const QString folder = env.projectsFolder();
    std::promise<ProjectStore::Listing> promise;
    MainWindow form(PendingWork<ProjectStore::Listing>::start(
        [pending = std::make_shared<std::future<ProjectStore::Listing>>(promise.get_future())] {
            return pending->get();
        }));
    FirstPaint firstPaint(&form);
    // Installed before show(), so the first paint cannot slip past.
    form.installEventFilter(&firstPaint);
    // The listing ends a while after the window has come up.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        promise.set_value(ProjectStore::list(folder));
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = child<QAbstractItemView>(&form, ObjectNames::projectList);
    QTRY_COMPARE_WITH_TIMEOUT(listEntries(list), QStringList{"Alpha"}, 5000);
    worker.join();
    // 0 proves that the window was drawn while the list was still empty; 1 would mean that the
    // paint had waited for Alpha.
    QCOMPARE(firstPaint.rows, 0);
    QCOMPARE(currentEntry(list), QStringLiteral("Alpha"));
    settle(&form);
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("creator"));
    // A wait cursor set for the pending listing must be taken off again.
    QVERIFY(!QApplication::overrideCursor());
}

// The start-up's list paints once the rows in sight are laid out and lays out
// the rest between events; a later refresh lays out the whole list at once,
// so the remembered project, however deep, is in view straight away.
void TestMainWindowStartup::longStartupListIsLaidOutInBatches()
{
    TestEnvironment env;
    const QString folder = env.projectsFolder();
    // The only real project among the 5000 entries. It comes first and is the one loaded, so no
    // message about a plain folder is expected.
    env.dir.makeProject(QStringLiteral("program/Projects/Проект 0"));
    for (int i = 1; i < 5000; ++i) {
        env.dir.makeDir(QStringLiteral("program/Projects/Проект %1").arg(i));
    }
    MainWindow form(ready(ProjectStore::list(folder)));
    auto* list = child<QListView>(&form, ObjectNames::projectList);
    const QModelIndex first = list->model()->index(0, 0);
    const QModelIndex last = list->model()->index(4999, 0);
    QCOMPARE(currentEntry(list), QStringLiteral("Проект 0"));
    QVERIFY(list->visualRect(first).isValid());
    // visualRect is invalid for a row that has no place yet. Row 4999 must still be in that state
    // here, while row 0 is already placed.
    QVERIFY(!list->visualRect(last).isValid());
    // Waiting runs the event loop, which is what lets the remaining batches be laid out.
    QTRY_VERIFY(list->visualRect(last).isValid());
    QVERIFY(env.messages.messages.isEmpty());

    // A key that jumps past the rows placed so far still brings its entry into view.
    MainWindow early(ready(ProjectStore::list(folder)));
    auto* earlyList = child<QListView>(&early, ObjectNames::projectList);
    const QModelIndex earlyLast = earlyList->model()->index(4999, 0);
    early.show();
    QVERIFY(!earlyList->visualRect(earlyLast).isValid());
    QTest::keyClick(earlyList, Qt::Key_End);
    QCOMPARE(currentEntry(earlyList), earlyLast.data().toString());
    QVERIFY(earlyList->viewport()->rect().contains(earlyList->visualRect(earlyLast)));

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The text is read from the model, since the sort order and not the number decides which name
    // is last.
    const QString deepest = last.data().toString();
    // The refresh selects the current project by name, so this makes it look for the very last
    // row.
    CurrentProject::get()->setName(deepest);
    form.refreshProjectList();
    QCOMPARE(currentEntry(list), deepest);
    // The index is fetched again because the refresh may have replaced the rows that the earlier
    // one pointed to.
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(4999, 0))));
}

void TestMainWindowStartup::firstEntrysMessageComesBeforeTheWindow_data()
{
    QTest::addColumn<bool>("project");        // Alpha has a descr
    QTest::addColumn<bool>("unreadable");     // which cannot be opened
    QTest::addColumn<bool>("startupListing"); // listed during the splash, as start-up does
    QTest::addColumn<QString>("expected");
    // %1 stands for the projects folder, which is known only once the test has its environment.
    const QString notAProject = QStringLiteral("%1/Alpha\r не является проектом программы Ardenta !");
    const QString cannotOpen = QStringLiteral("Не удается открыть файл %1/Alpha/descr");
    QTest::newRow("not a project") << false << false << true << notAProject;
    QTest::newRow("not a project, listed by the window") << false << false << false << notAProject;
    QTest::newRow("description cannot be opened") << true << true << true << cannotOpen;
}

// The first entry's load ends only after the window was asked to show: what
// it says comes before the window is shown or drawn, not over it.
void TestMainWindowStartup::firstEntrysMessageComesBeforeTheWindow()
{
    QFETCH(bool, project);
    QFETCH(bool, unreadable);
    QFETCH(bool, startupListing);
    QFETCH(QString, expected);
    TestEnvironment env;
    if (project) {
        env.dir.makeProject(QStringLiteral("program/Projects/Alpha"), QStringLiteral("creator"));
    } else {
        env.dir.makeDir(QStringLiteral("program/Projects/Alpha"));
    }
    if (unreadable) {
        env.fileSystem.failOn(FaultyFileSystem::Op::Open, QStringLiteral("Alpha/descr"));
    }
    const QString folder = env.projectsFolder();
    expected = expected.arg(folder);

    // The load of Alpha, on a worker, waits at its first step until the
    // window has been asked to show.
    std::promise<void> go;
    // Shared, so that the hook below can keep its own copy to wait on.
    const std::shared_future<void> released = go.get_future().share();
    bool goSet = false;
    const auto release = [&go, &goSet] {
        // Both the timer and the guard call this, and a second set_value on the same promise would
        // throw.
        if (!goSet) {
            goSet = true;
            go.set_value();
        }
    };
    // A failed check leaves the function early; the guard sets the promise on that way out too.
    const auto releaseAtEnd = qScopeGuard(release);
    const std::thread::id mainThread = std::this_thread::get_id();
    env.fileSystem.beforeStep = [released, mainThread](const QString& step, const QString& path) {
        // The main thread must never wait here, because it runs the timer that ends the wait.
        if (std::this_thread::get_id() != mainThread && step == QLatin1String("openFolder") &&
            path.endsWith(QLatin1String("/Alpha"))) {
            released.wait();
        }
    };
    // Without a start-up listing the window gets empty work and lists the folder itself.
    MainWindow form(startupListing ? ready(ProjectStore::list(folder))
                                   : PendingWork<ProjectStore::Listing>());
    // The load is held at its first step, so it is certain to be unfinished here and its message
    // cannot have come yet.
    QVERIFY(form.isLoadingProject());
    QVERIFY(env.messages.messages.isEmpty());
    const PaintLog paints(&form);
    // Both start with values that fail the checks below, so a message that never came could not
    // pass for one shown in time.
    bool visible = true;
    qsizetype painted = -1;
    env.messages.whileShowing = [&] {
        visible = form.isVisible();
        painted = paints.rects.size();
    };
    // Fires only when events are processed, so the load is let go during showAfterFirstLoad and
    // not before it.
    QTimer::singleShot(0, &form, release);
    form.showAfterFirstLoad();
    QVERIFY(form.isVisible());
    QCOMPARE(env.messages.messages, QStringList{expected});
    QVERIFY(!visible);
    QCOMPARE(painted, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(currentEntry(child<QAbstractItemView>(&form, ObjectNames::projectList)),
             QStringLiteral("Alpha"));
    settle(&form);
    // Showing the window and letting everything finish must not repeat the message.
    QCOMPARE(env.messages.messages.size(), 1);
}

QTEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
