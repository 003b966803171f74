#include "TestEnvironment.h"
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// A workbook that a process of this computer has open, with no lock file
// beside it (Gnumeric writes none), keeps its project from being opened,
// copied or deleted, as a lock file does; a removal never moves it. The
// processes are the double's.
class TestWorkbookInUse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void processesCountAsOpen_data();
    void processesCountAsOpen();
    void removalRefusedWhileAProcessHasIt_data();
    void removalRefusedWhileAProcessHasIt();
    void removalLooksAtTheProcessesOnce();
};

namespace {

const char* const kLocked = "Проект не может быть удален, т.к. открыт другим пользователем !";

FolderHandle::Identity identityOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// What the double reports open, by what it is told of.
enum class Open
{
    Nothing,
    Workbook,        // held: its identity
    WorkbookByName,  // named on a command line: its path
    OtherWorkbook,   // another project's, held
    DescriptionFile, // the project's own descr, held
    LockFile,        // no process: a colleague's spreadsheet wrote its lock file
};

const char* const kLockFile = ".~lock.orla.xls#";

void tell(FakeOpenFileFinder* finder, Open open, const QString& projects)
{
    switch (open) {
    case Open::Nothing:
        break;
    case Open::Workbook:
        finder->openFiles.append(identityOf(projects + QStringLiteral("/P/orla.xls")));
        break;
    case Open::WorkbookByName:
        finder->namedPaths.append(projects + QStringLiteral("/P/orla.xls"));
        break;
    case Open::OtherWorkbook:
        finder->openFiles.append(identityOf(projects + QStringLiteral("/Q/orla.xls")));
        break;
    case Open::DescriptionFile:
        finder->openFiles.append(identityOf(projects + QStringLiteral("/P/descr")));
        break;
    case Open::LockFile: {
        QFile lock(projects + QStringLiteral("/P/") + QString::fromLatin1(kLockFile));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("colleague,host");
        break;
    }
    }
}

} // namespace

void TestWorkbookInUse::processesCountAsOpen_data()
{
    QTest::addColumn<Open>("open");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("nothing open") << Open::Nothing << false;
    QTest::newRow("the workbook held") << Open::Workbook << true;
    QTest::newRow("the workbook named") << Open::WorkbookByName << true;
    QTest::newRow("another project's workbook") << Open::OtherWorkbook << false;
    QTest::newRow("the project's descr") << Open::DescriptionFile << false;
}

// Only the project's own workbook counts, and it does with no lock file.
void TestWorkbookInUse::processesCountAsOpen()
{
    QFETCH(Open, open);
    QFETCH(bool, inUse);
    TestEnvironment env;
    const QString folder = env.dir.makeProject(QStringLiteral("program/Projects/P"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Q"));
    env.dir.writeFile(QStringLiteral("program/Projects/Q/orla.xls"), "wb");
    tell(&env.openFileFinder, open, env.projectsFolder());
    QCOMPARE(ProjectRecord::isWorkbookOpen(folder), inUse);
    QVERIFY(env.messages.messages.isEmpty());
}

void TestWorkbookInUse::removalRefusedWhileAProcessHasIt_data()
{
    QTest::addColumn<Open>("open");
    QTest::addColumn<bool>("afterTheMove"); // opened only once the folder is out of sight
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("moves"); // of the project out of sight
    QTest::newRow("held from the start") << Open::Workbook << false << true << 0;
    QTest::newRow("named from the start") << Open::WorkbookByName << false << true << 0;
    // Once out of sight, the lock files are looked at again: moved back.
    QTest::newRow("lock file once out of sight") << Open::LockFile << true << true << 1;
    QTest::newRow("lock file from the start") << Open::LockFile << false << true << 0;
    QTest::newRow("another project's workbook held") << Open::OtherWorkbook << false << false << 1;
}

// A removal finds the workbook open: refused with the lock message, the
// project whole under its name, nothing deleted. What a process of this
// computer holds is found before the folder is moved: an open workbook is
// never moved, not even out of sight and back.
void TestWorkbookInUse::removalRefusedWhileAProcessHasIt()
{
    QFETCH(Open, open);
    QFETCH(bool, afterTheMove);
    QFETCH(bool, refused);
    QFETCH(int, moves);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Q"));
    env.dir.writeFile(QStringLiteral("program/Projects/Q/orla.xls"), "wb");
    const QString projects = env.projectsFolder();
    int movesOfP = 0;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (step == QLatin1String("move") && path == projects + QStringLiteral("/P")) {
            ++movesOfP;
            if (afterTheMove) {
                tell(&env.openFileFinder, open, projects);
            }
        }
    };
    if (!afterTheMove) {
        tell(&env.openFileFinder, open, projects);
    }
    const QStringList before = entriesOf(projects + QStringLiteral("/P"));

    const Outcome outcome =
        ProjectStore::removeProject(projects, QStringLiteral("P"), ProjectStore::list(projects).held);
    env.fileSystem.beforeStep = nullptr;
    QCOMPARE(movesOfP, moves);
    if (!refused) {
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
        QCOMPARE(entriesOf(projects), QStringList{"Q"});
        return;
    }
    QVERIFY(!outcome.succeeded());
    QCOMPARE(outcome.status, Outcome::Status::Locked);
    QCOMPARE(outcome.message, QString::fromUtf8(kLocked));
    QCOMPARE(entriesOf(projects), (QStringList{"P", "Q"}));
    QStringList left = before;
    if (afterTheMove && open == Open::LockFile) {
        left.append(QString::fromLatin1(kLockFile));
    }
    left.sort();
    QStringList now = entriesOf(projects + QStringLiteral("/P"));
    now.sort();
    QCOMPARE(now, left);
    QVERIFY(env.fileSystem.removedFiles.isEmpty());
}

// The processes are looked at once per removal, before the folder moves,
// beside the lock files' look; the looks that only read go out together,
// and no step is taken twice.
void TestWorkbookInUse::removalLooksAtTheProcessesOnce()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    const QString projects = env.projectsFolder();
    const ProjectStore::Listing listing = ProjectStore::list(projects);
    qsizetype askedAtTheMove = -1;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        if (step == QLatin1String("move") && path == projects + QStringLiteral("/P")) {
            askedAtTheMove = env.openFileFinder.askedPaths.size();
        }
    };
    const int before = env.fileSystem.operations;
    const Outcome outcome =
        ProjectStore::removeProject(projects, QStringLiteral("P"), listing.held, listing.stamp);
    env.fileSystem.beforeStep = nullptr;
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
    QCOMPARE(askedAtTheMove, qsizetype(1));
    QCOMPARE(env.openFileFinder.askedPaths, QStringList{projects + QStringLiteral("/P/orla.xls")});
    QVERIFY(outcome.stampAfterOwnChange != -1);
    QCOMPARE(entriesOf(projects), QStringList());
    // The path's look, the project opened, its lock files twice, the
    // workbook's identity, the move, its check, the listing, two files, the
    // folder, the flush and four stamps.
    QCOMPARE(env.fileSystem.operations - before, 18);
}

QTEST_GUILESS_MAIN(TestWorkbookInUse)
#include "tst_workbookinuse.moc"
