#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/ProjectStore.h>
#include <designkit/ObjectNames.h>
#include <dialogs/CreateProjectDialog.h>
#include <dialogs/SourceProjectDialog.h>
#include <mainwindow/FolderFollower.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>

// The list follows the projects folder with no key pressed: another
// process's new, renamed and removed projects show, told by the system on a
// local disk, by the folder's stamp looked at every second where nothing
// tells, and by a listing now and then where the stamp may miss a change.
class TestMainWindowFollow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void othersChangesShow_data();
    void othersChangesShow();
    void unchangedStampShowsAtThePeriodicListing();
    void secondChangeWithinTheTickShowsAtTheNextListing();
    void namesTheShareKeptShowOnceItLetsThemGo_data();
    void namesTheShareKeptShowOnceItLetsThemGo();
    void vanishedSelectionSelectsTheEntryAtItsPlace_data();
    void vanishedSelectionSelectsTheEntryAtItsPlace();
    void viewAndKeysStayWhereTheUserIs();
    void nothingRunsWhileACommandWaits();
    void openDialogUsesTheNewListing();
};

namespace {

using Window = ShownMainWindow;

// Within two seconds of the change, with room for a loaded machine.
constexpr int followTimeout = 5000;

// Passes over the projects folder's entries and looks at its stamp.
struct FolderSteps
{
    explicit FolderSteps(TestEnvironment& env) : m_env(env)
    {
        env.fileSystem.beforeStep = [this](const QString& step, const QString& path) {
            const QString folder = m_env.projectsFolder();
            if (path != folder && path != folder + QLatin1Char('/')) {
                return;
            }
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (step == QLatin1String("list") || step == QLatin1String("entries")) {
                ++m_listings;
            } else if (step == QLatin1String("stamp")) {
                ++m_stamps;
            }
        };
    }
    ~FolderSteps() { m_env.fileSystem.beforeStep = nullptr; }
    int listings()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_listings;
    }
    int stamps()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_stamps;
    }

private:
    TestEnvironment& m_env;
    std::mutex m_mutex;
    int m_listings = 0;
    int m_stamps = 0;
};

// How the projects folder tells of changes.
void setKind(TestEnvironment& env, const QString& kind)
{
    env.fileSystem.noChangeNotice = kind != QLatin1String("notified");
    env.fileSystem.coarseStamps = kind == QLatin1String("coarse");
}

QString projectPath(TestEnvironment& env, const QString& name)
{
    return env.projectsFolder() + QLatin1Char('/') + name;
}

} // namespace

void TestMainWindowFollow::othersChangesShow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("entries");
    for (const char* kind : {"notified", "stamp", "coarse"}) {
        QTest::addRow("%s, new", kind) << kind << "new" << QStringList{"Альфа", "Бета", "Гамма", "Дельта"};
        QTest::addRow("%s, renamed", kind) << kind << "renamed" << QStringList{"Альфа", "Бета", "Эпсилон"};
        QTest::addRow("%s, removed", kind) << kind << "removed" << QStringList{"Альфа", "Бета"};
    }
}

// A change made between two looks shows, the selection and its data as
// they were; where the stamp is looked at, the folder is read again only
// once it moved; another user's work folder never shows.
void TestMainWindowFollow::othersChangesShow()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(QStringList, entries);
    TestEnvironment env;
    setKind(env, kind);
    makeSelfNamedProjects(env, {"Альфа", "Бета", "Гамма"});
    Window w;
    w.select(1);
    FolderSteps steps(env);
    if (kind != QLatin1String("notified")) {
        // Idle: the stamp looked at, the folder not read.
        QTRY_VERIFY_WITH_TIMEOUT(steps.stamps() >= 2, followTimeout);
        QCOMPARE(steps.listings(), 0);
    }
    // Held here, so its text cannot be another's made in the same place.
    const QString alphaShown = AppState::listedNames().value(0);
    QCOMPARE(alphaShown, QStringLiteral("Альфа"));
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    env.dir.makeDir(QStringLiteral("program/Projects/.ardenta-new-4242-x1y2z3"));
    if (change == QLatin1String("new")) {
        env.dir.makeProject(QStringLiteral("program/Projects/Дельта"), QStringLiteral("Дельта"));
    } else if (change == QLatin1String("renamed")) {
        QVERIFY(QDir().rename(projectPath(env, QStringLiteral("Гамма")),
                              projectPath(env, QStringLiteral("Эпсилон"))));
    } else {
        QVERIFY(QDir(projectPath(env, QStringLiteral("Гамма"))).removeRecursively());
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), entries, followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Бета"));
    QCOMPARE(w.caption(), QStringLiteral("Бета"));
    QCOMPARE(w.creator(), QStringLiteral("Бета"));
    QVERIFY(env.messages.messages.isEmpty());
    // The existence test and the source list use the listing shown.
    QCOMPARE(AppState::listedNames(), entries);
    // The names that stayed are the strings shown before: read while those
    // stayed on screen, the new listing held no second copy of them.
    QVERIFY(AppState::listedNames().at(0).constData() == alphaShown.constData());
}

// A change the stamp does not show (within one tick of a share's clock)
// shows at the next listing made now and then, where the stamp is coarse.
void TestMainWindowFollow::unchangedStampShowsAtThePeriodicListing()
{
    TestEnvironment env;
    setKind(env, QStringLiteral("coarse"));
    makeSelfNamedProjects(env, {"Альфа", "Бета"});
    Window w;
    w.settle();
    env.fileSystem.freezeStamps(true);
    FolderSteps steps(env);
    // The frozen stamp taken before the change.
    QTRY_VERIFY_WITH_TIMEOUT(steps.stamps() >= 1, followTimeout);
    env.dir.makeProject(QStringLiteral("program/Projects/Гамма"), QStringLiteral("Гамма"));
    const int timeout = int(FolderFollower::coarseListingInterval().count()) + followTimeout;
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма"}), timeout);
    // Read once for it, not at every look.
    QVERIFY(steps.listings() <= 2);
    QVERIFY(steps.stamps() >= 5);
    QVERIFY(env.messages.messages.isEmpty());
    env.fileSystem.freezeStamps(false);
}

// Where the stamp is coarse, a second change within the tick of the first
// leaves the stamp as the listing after the first saw it: that listing is
// followed by one more, long before the periodic one.
void TestMainWindowFollow::secondChangeWithinTheTickShowsAtTheNextListing()
{
    TestEnvironment env;
    setKind(env, QStringLiteral("coarse"));
    makeSelfNamedProjects(env, {"Альфа", "Бета"});
    Window w;
    w.select(1);
    w.settle();
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    env.dir.makeProject(QStringLiteral("program/Projects/Гамма"), QStringLiteral("Гамма"));
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма"}), followTimeout);
    // The stamp stays the one that listing read.
    env.fileSystem.freezeStamps(true);
    QVERIFY(env.fileSystem.changeStamp(env.projectsFolder()) != -1);
    env.dir.makeProject(QStringLiteral("program/Projects/Дельта"), QStringLiteral("Дельта"));
    QVERIFY(followTimeout < FolderFollower::coarseListingInterval().count());
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма", "Дельта"}), followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Бета"));
    QVERIFY(env.messages.messages.isEmpty());
    env.fileSystem.freezeStamps(false);
}

void TestMainWindowFollow::namesTheShareKeptShowOnceItLetsThemGo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("stamp") << "stamp";
    QTest::newRow("coarse") << "coarse";
}

// A share's client may hand out a folder's names from before a change its
// stamp already shows (sshfs keeps each for 20 s from when it read it): the
// folder is read again at every look until the names move.
void TestMainWindowFollow::namesTheShareKeptShowOnceItLetsThemGo()
{
    QFETCH(QString, kind);
    TestEnvironment env;
    setKind(env, kind);
    makeSelfNamedProjects(env, {"Альфа", "Бета"});
    Window w;
    w.select(0);
    w.settle();
    env.fileSystem.keepNames(true);
    QCOMPARE(ProjectStore::list(env.projectsFolder()).names, (QStringList{"Альфа", "Бета"}));
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    FolderSteps steps(env);
    env.dir.makeProject(QStringLiteral("program/Projects/Гамма"), QStringLiteral("Гамма"));
    QTRY_VERIFY_WITH_TIMEOUT(steps.listings() >= 3, 2 * followTimeout);
    QCOMPARE(w.entries(), (QStringList{"Альфа", "Бета"}));
    env.fileSystem.keepNames(false);
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма"}), followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Альфа"));
    QCOMPARE(w.creator(), QStringLiteral("Альфа"));
    // And so again for the next change: the names that came late were the
    // stamp's, no change of their own ahead of it.
    env.fileSystem.keepNames(true);
    QCOMPARE(ProjectStore::list(env.projectsFolder()).names.size(), 3);
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    const int listed = steps.listings();
    env.dir.makeProject(QStringLiteral("program/Projects/Дельта"), QStringLiteral("Дельта"));
    QTRY_VERIFY_WITH_TIMEOUT(steps.listings() >= listed + 3, 2 * followTimeout);
    env.fileSystem.keepNames(false);
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма", "Дельта"}), followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Альфа"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestMainWindowFollow::vanishedSelectionSelectsTheEntryAtItsPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shown");   // the entry selected afterwards
    QTest::addColumn<QString>("creator"); // empty: no project's data to show
    for (const char* kind : {"notified", "stamp"}) {
        QTest::addRow("%s, removed", kind) << kind << "removed"
                                           << "Гамма"
                                           << "Гамма";
        QTest::addRow("%s, renamed", kind) << kind << "renamed"
                                           << "Гамма"
                                           << "Гамма";
        // A folder that is no project: its load fails, and says nothing.
        QTest::addRow("%s, no project at its place", kind) << kind << "no project"
                                                           << "Бета2"
                                                           << "";
        QTest::addRow("%s, the last one", kind) << kind << "last"
                                                << "Бета"
                                                << "Бета";
    }
}

// The selected project deleted or renamed elsewhere: the entry at its place
// is selected and its data shown, with no message.
void TestMainWindowFollow::vanishedSelectionSelectsTheEntryAtItsPlace()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(QString, shown);
    QFETCH(QString, creator);
    TestEnvironment env;
    setKind(env, kind);
    makeSelfNamedProjects(env, {"Альфа", "Бета", "Гамма"});
    if (change == QLatin1String("no project")) {
        env.dir.makeDir(QStringLiteral("program/Projects/Бета2"));
    }
    Window w;
    QString gone = QStringLiteral("Бета");
    if (change == QLatin1String("last")) {
        gone = QStringLiteral("Гамма");
    }
    w.select(int(w.entries().indexOf(gone)));
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    if (change == QLatin1String("renamed")) {
        QVERIFY(QDir().rename(projectPath(env, gone), projectPath(env, QStringLiteral("Эпсилон"))));
    } else {
        QVERIFY(QDir(projectPath(env, gone)).removeRecursively());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w.entries().contains(gone), followTimeout);
    QCOMPARE(w.selected(), shown);
    w.settle();
    QCOMPARE(w.caption(), shown);
    if (creator.isEmpty()) {
        // As after any failed load: nothing to edit.
        QVERIFY(!w.child<QAbstractButton>(ObjectNames::editButton)->isEnabled());
        QVERIFY(!w.child<QAbstractButton>(ObjectNames::deleteButton)->isEnabled());
    } else {
        QCOMPARE(w.creator(), creator);
    }
    QVERIFY2(env.messages.messages.isEmpty(), qPrintable(env.messages.messages.join(QLatin1Char('|'))));
}

// A listing brought in keeps the entry at the view's top there, the
// selection and the focus: the keys go on from where they were.
void TestMainWindowFollow::viewAndKeysStayWhereTheUserIs()
{
    TestEnvironment env;
    for (int i = 10; i < 70; ++i) {
        env.dir.makeDir(QStringLiteral("program/Projects/Проект %1").arg(i));
    }
    env.dir.makeProject(QStringLiteral("program/Projects/Проект 40"), QStringLiteral("сорок"));
    Window w;
    w.list()->setFocus();
    w.select(30);
    w.list()->scrollTo(w.list()->model()->index(25, 0), QAbstractItemView::PositionAtTop);
    const QString top = w.list()->indexAt(QPoint(1, 1)).data().toString();
    QCOMPARE(top, QStringLiteral("Проект 35"));
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    env.dir.makeDir(QStringLiteral("program/Projects/Проект 01"));
    env.dir.makeDir(QStringLiteral("program/Projects/Проект 02"));
    QTRY_COMPARE_WITH_TIMEOUT(w.count(), 62, followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Проект 40"));
    QCOMPARE(w.creator(), QStringLiteral("сорок"));
    QCOMPARE(w.list()->indexAt(QPoint(1, 1)).data().toString(), top);
    QVERIFY(w.list()->hasFocus());
    QTest::keyClick(w.list(), Qt::Key_Down);
    w.settle();
    QCOMPARE(w.selected(), QStringLiteral("Проект 41"));
    QCOMPARE(w.caption(), QStringLiteral("Проект 41"));
}

// While a command waits for its file work, nothing of following runs; what
// changed meanwhile shows after it.
void TestMainWindowFollow::nothingRunsWhileACommandWaits()
{
    TestEnvironment env;
    setKind(env, QStringLiteral("stamp"));
    makeSelfNamedProjects(env, {"Альфа", "Бета"});
    Window w;
    w.settle();
    QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
    std::atomic<bool> waiting{false};
    std::atomic<bool> done{false};
    std::atomic<int> lookedMeanwhile{0};
    const QString folder = env.projectsFolder();
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (waiting && (path == folder || path == folder + QLatin1Char('/'))) {
            ++lookedMeanwhile;
        }
        // The open's check of the workbook, on a share that answers slowly:
        // longer than two looks at the stamp; meanwhile a colleague's project.
        if (!done && path.startsWith(folder + QStringLiteral("/Альфа/"))) {
            done = true;
            waiting = true;
            env.dir.makeProject(QStringLiteral("program/Projects/Гамма"), QStringLiteral("Гамма"));
            QThread::msleep(2500);
            waiting = false;
        }
        Q_UNUSED(step);
    };
    w.click(ObjectNames::openButton);
    QVERIFY(done);
    QCOMPARE(env.documentOpener.opened.size(), 1);
    QCOMPARE(lookedMeanwhile.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета", "Гамма"}), followTimeout);
    QCOMPARE(w.selected(), QStringLiteral("Альфа"));
    QVERIFY(env.messages.messages.isEmpty());
    env.fileSystem.beforeStep = nullptr;
}

// An open create dialog goes on working, its existence test and its source
// list on the listing following brought in.
void TestMainWindowFollow::openDialogUsesTheNewListing()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    makeSelfNamedProjects(env, {"Альфа"});
    Window w;
    w.settle();
    QStringList offered;
    QStringList listedBehind;
    int listedForTheDialog = -1;
    ModalDriver creation;
    ModalDriver source;
    creation.schedule<CreateProjectDialog>(w.form, [&](CreateProjectDialog* d) {
        QVERIFY(env.dir.waitPastModificationOf(QStringLiteral("program/Projects")));
        env.dir.makeProject(QStringLiteral("program/Projects/Бета"), QStringLiteral("Бета"));
        QTRY_COMPARE_WITH_TIMEOUT(w.entries(), (QStringList{"Альфа", "Бета"}), followTimeout);
        listedBehind = w.entries();
        FolderSteps steps(env);
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("БЕТА"));
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::okButton), Qt::LeftButton);
        source.schedule<SourceProjectDialog>(d, [&](SourceProjectDialog* chooser) {
            offered = listEntries(child<QAbstractItemView>(chooser, ObjectNames::projectList));
            listedForTheDialog = steps.listings();
            QTest::mouseClick(child<QPushButton>(chooser, ObjectNames::cancelButton), Qt::LeftButton);
        });
        child<QLineEdit>(d, ObjectNames::nameBox)->setText(QStringLiteral("Копия"));
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::copyButton), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(d, ObjectNames::cancelButton), Qt::LeftButton);
    });
    w.click(ObjectNames::newButton);
    QVERIFY(creation.found());
    QVERIFY(source.found());
    QCOMPARE(listedBehind, (QStringList{"Альфа", "Бета"}));
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Проект уже существует !")});
    QCOMPARE(offered, (QStringList{"Альфа", "Бета"}));
    // Neither the existence test nor the source list read the folder.
    QCOMPARE(listedForTheDialog, 0);
}

QTEST_MAIN(TestMainWindowFollow)
#include "tst_mainwindow_follow.moc"
