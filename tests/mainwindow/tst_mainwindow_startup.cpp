#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <mainwindow/MainWindow.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QApplication>
#include <QTest>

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
    void longStartupListIsInSightAndWhole();
};

namespace {

PendingWork<ProjectStore::Listing> ready(ProjectStore::Listing listing)
{
    return PendingWork<ProjectStore::Listing>::ready(std::move(listing));
}

qint64 stampOf(const QString& folder)
{
    return Platform::fileSystem().changeStamp(folder + FileSystem::separator());
}

// Records how many entries the list had when the window was first painted.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const MainWindow* form) : m_form(form) {}
    int rows = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form && event->type() == QEvent::Paint && rows < 0) {
            rows = int(listEntries(child<QAbstractItemView>(m_form, ObjectNames::projectList)).size());
        }
        return false;
    }

private:
    const MainWindow* m_form;
};

} // namespace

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
        env.dir.writeFile(QStringLiteral("program/ProjectsFolder.cfg"),
                          QFile::encodeName(env.dir.path(settingsLine)) + "\r\n");
        expected = QStringLiteral("Other");
    }
    const QString folder = env.dir.path(listedFolder);
    const qint64 stamp = stampShift < 0 ? -1 : stampOf(folder) + stampShift;
    MainWindow form(ready({folder, {QStringLiteral("Stale")}, stamp, {}}));
    QCOMPARE(listEntries(child<QAbstractItemView>(&form, ObjectNames::projectList)), QStringList{expected});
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
    QCOMPARE(firstPaint.rows, 0);
    QCOMPARE(currentEntry(list), QStringLiteral("Alpha"));
    settle(&form);
    QCOMPARE(child<QLineEdit>(&form, ObjectNames::creatorBox)->text(), QStringLiteral("creator"));
    QVERIFY(!QApplication::overrideCursor());
}

// The start-up's long list shows its first entry, selected, at once; a key
// that jumps far out of sight reaches its entry and brings it into view; a
// later refresh scrolls the remembered project, however deep, into view
// straight away.
void TestMainWindowStartup::longStartupListIsInSightAndWhole()
{
    TestEnvironment env;
    const QString folder = env.projectsFolder();
    env.dir.makeProject(QStringLiteral("program/Projects/Проект 0"));
    for (int i = 1; i < 5000; ++i) {
        env.dir.makeDir(QStringLiteral("program/Projects/Проект %1").arg(i));
    }
    MainWindow form(ready(ProjectStore::list(folder)));
    auto* list = child<ProjectListView>(&form, ObjectNames::projectList);
    const QModelIndex first = list->model()->index(0, 0);
    const QModelIndex last = list->model()->index(4999, 0);
    QCOMPARE(currentEntry(list), QStringLiteral("Проект 0"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(list->viewport()->rect().contains(list->visualRect(first)));
    QVERIFY(!list->viewport()->rect().intersects(list->visualRect(last)));
    QVERIFY(env.messages.messages.isEmpty());

    // A key that jumps far past the rows in sight still brings its entry into view.
    MainWindow early(ready(ProjectStore::list(folder)));
    auto* earlyList = child<ProjectListView>(&early, ObjectNames::projectList);
    const QModelIndex earlyLast = earlyList->model()->index(4999, 0);
    early.show();
    QVERIFY(!earlyList->viewport()->rect().intersects(earlyList->visualRect(earlyLast)));
    QTest::keyClick(earlyList, Qt::Key_End);
    QCOMPARE(currentEntry(earlyList), earlyLast.data().toString());
    QVERIFY(earlyList->viewport()->rect().contains(earlyList->visualRect(earlyLast)));

    const QString deepest = last.data().toString();
    CurrentProject::get()->setName(deepest);
    form.refreshProjectList();
    QCOMPARE(currentEntry(list), deepest);
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->model()->index(4999, 0))));
}

QTEST_MAIN(TestMainWindowStartup)
#include "tst_mainwindow_startup.moc"
