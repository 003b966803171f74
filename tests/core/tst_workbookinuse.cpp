#include "TestEnvironment.h"
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

// A workbook that a process of this computer has open, with no lock file
// beside it (Gnumeric writes none), keeps its project from being opened,
// copied or deleted, as a lock file does. The processes are the double's.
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
};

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
    QTest::newRow("held from the start") << Open::Workbook << false << true;
    QTest::newRow("named from the start") << Open::WorkbookByName << false << true;
    QTest::newRow("held once out of sight") << Open::Workbook << true << true;
    // Asked by the name it was listed under, not the hidden one it has now.
    QTest::newRow("named once out of sight") << Open::WorkbookByName << true << true;
    QTest::newRow("another project's workbook held") << Open::OtherWorkbook << false << false;
}

// A removal finds the workbook open at either of its looks: refused with
// the lock message, the project whole under its name, nothing deleted.
void TestWorkbookInUse::removalRefusedWhileAProcessHasIt()
{
    QFETCH(Open, open);
    QFETCH(bool, afterTheMove);
    QFETCH(bool, refused);
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Q"));
    env.dir.writeFile(QStringLiteral("program/Projects/Q/orla.xls"), "wb");
    const QString projects = env.projectsFolder();
    const QStringList before = entriesOf(projects + QStringLiteral("/P"));
    if (afterTheMove) {
        env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
            if (step == QLatin1String("move") && path == projects + QStringLiteral("/P")) {
                tell(&env.openFileFinder, open, projects);
            }
        };
    } else {
        tell(&env.openFileFinder, open, projects);
    }

    const Outcome outcome =
        ProjectStore::removeProject(projects, QStringLiteral("P"), ProjectStore::list(projects).held);
    env.fileSystem.beforeStep = nullptr;
    if (!refused) {
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
        QCOMPARE(entriesOf(projects), QStringList{"Q"});
        return;
    }
    QVERIFY(!outcome.succeeded());
    QCOMPARE(outcome.status, Outcome::Status::Locked);
    QCOMPARE(outcome.message, QString::fromUtf8(kLocked));
    QCOMPARE(entriesOf(projects), (QStringList{"P", "Q"}));
    QCOMPARE(entriesOf(projects + QStringLiteral("/P")), before);
    QVERIFY(env.fileSystem.removedFiles.isEmpty());
}

// The processes are looked at once per removal, with the folder out of
// sight, under the name the workbook was listed by; the looks that only
// read go out together, and no step is taken twice.
void TestWorkbookInUse::removalLooksAtTheProcessesOnce()
{
    TestEnvironment env;
    env.dir.makeProject(QStringLiteral("program/Projects/P"), QStringLiteral("автор"));
    env.dir.writeFile(QStringLiteral("program/Projects/P/orla.xls"), "wb");
    const QString projects = env.projectsFolder();
    const ProjectStore::Listing listing = ProjectStore::list(projects);
    const int before = env.fileSystem.operations;
    const Outcome outcome =
        ProjectStore::removeProject(projects, QStringLiteral("P"), listing.held, listing.stamp);
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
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
