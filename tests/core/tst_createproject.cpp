#include "BoundedChild.h"
#include "OutcomeReport.h"
#include "TestEnvironment.h"
#include <core/AppState.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>
#include <core/StateSnapshot.h>
#include <core/WorkProgress.h>
#include <platform/FolderHandle.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

class TestCreateProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copiesTheTemplateFolder();
    void copiesOnlyTopLevelVisibleFiles();
    void templateLinksStandForTheirFiles_data();
    void templateLinksStandForTheirFiles();
    void copyStopsAtFirstFailingFile();
    void refusals_data();
    void refusals();
    void emptyOrMissingSourceGivesEmptyFolder();
    void createOnAShareThatCannotTell_data();
    void createOnAShareThatCannotTell();
    void createOnAWorkerUsesTheValuesItWasGiven();
    void failureOnceStagingBeganLeavesNothing_data();
    void failureOnceStagingBeganLeavesNothing();
    void workFolderIsFlushedBeforeItIsPublished_data();
    void workFolderIsFlushedBeforeItIsPublished();
    void aShareWithoutNoReplaceIsAskedOnce();
};

namespace {
// The whole text expected on a refusal, CR LF breaks and the blank before the second one included.
// The path goes in exactly as it was passed to createProject(), and all refusal rows share this
// wording whatever the cause.
QString folderMessage(const QString& path)
{
    return QStringLiteral("Не могу создать папку ") + path +
           QStringLiteral("\r\nНет доступа или имя проекта содержит недопустимые, \r\nс точки зрения "
                          "операционной системы, символы.");
}
} // namespace

void TestCreateProject::copiesTheTemplateFolder()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    env.dir.writeFile(QStringLiteral("program/Config/readme.txt"), "text");
    ProjectRecord p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    QVERIFY(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, QString()))));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")), QByteArray("workbook"));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/readme.txt")), QByteArray("text"));
    QVERIFY(env.messages.messages.isEmpty());
}

void TestCreateProject::templateLinksStandForTheirFiles_data()
{
    QTest::addColumn<QString>("target"); // where Config/orla.xls leads, from the test folder
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("copied");
    QTest::newRow("a file elsewhere") << "share/orla.xls" << false << true;
    QTest::newRow("a file, relative") << "share/orla.xls" << true << true;
    QTest::newRow("a link to a file") << "share/again" << false << true;
    QTest::newRow("nothing") << "share/missing" << false << false;
    QTest::newRow("a folder") << "share/folder" << false << false;
    QTest::newRow("a FIFO") << "share/pipe" << false << false;
}

// The template folder is the program's own, and a packaging may keep its
// workbook elsewhere behind a link: the project gets what the link leads
// to, as a file of its own. Where that is no regular file the creation is
// refused with the copy's message, instead of a project without its
// workbook. Each creation runs in a child an alarm ends: a copy that
// opened the FIFO for reading and waited would hang.
void TestCreateProject::templateLinksStandForTheirFiles()
{
    QFETCH(QString, target);
    QFETCH(bool, relative);
    QFETCH(bool, copied);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/readme.txt"), "text");
    env.dir.writeFile(QStringLiteral("share/orla.xls"), "the packaged workbook");
    env.dir.makeDir(QStringLiteral("share/folder"));
    QVERIFY(QFile::link(env.dir.path(QStringLiteral("share/orla.xls")),
                        env.dir.path(QStringLiteral("share/again"))));
    QVERIFY(::mkfifo(QFile::encodeName(env.dir.path(QStringLiteral("share/pipe"))).constData(), 0600) == 0);
    const QString link = env.dir.path(QStringLiteral("program/Config/orla.xls"));
    QVERIFY(QFile::link(relative ? QStringLiteral("../../") + target : env.dir.path(target), link));
    const QString project = env.projectsFolder() + QStringLiteral("/New");
    const QString refusal = QStringLiteral("Не могу скопировать orla.xls из папки ") + env.configFolder() +
                            QStringLiteral(" в папку ") + project;

    const int result = runInBoundedChild([&] {
        ProjectRecord p;
        const bool made =
            OutcomeReport::report(p.createProject(StateSnapshot::creationAt(project, QString())));
        const QStringList expected = copied ? QStringList() : QStringList{refusal};
        return made == copied && env.messages.messages == expected ? 0 : 1;
    });
    QCOMPARE(result, 0);
    if (copied) {
        QVERIFY(!QFileInfo(project + QStringLiteral("/orla.xls")).isSymLink());
        QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")),
                 QByteArray("the packaged workbook"));
        QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/readme.txt")), QByteArray("text"));
    } else {
        // All or nothing: neither the project nor its work folder is left.
        QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
    QCOMPARE(env.dir.readFile(QStringLiteral("share/orla.xls")), QByteArray("the packaged workbook"));
}

void TestCreateProject::copiesOnlyTopLevelVisibleFiles()
{
    TestEnvironment env;
    const QString source = env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("c"));
    env.dir.writeFile(QStringLiteral("program/Projects/Src/orla.xls"), "wb");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/descr.tmp"), "tmp");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/.~lock.orla.xls#"), "lock");
    env.dir.writeFile(QStringLiteral("program/Projects/Src/sub/inner.txt"), "inner");
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(
        p.createProject(StateSnapshot::creationAt(env.projectsFolder() + QStringLiteral("/Dst"), source))));
    QStringList copied = QDir(env.projectsFolder() + QStringLiteral("/Dst"))
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    copied.sort();
    QCOMPARE(copied, (QStringList{"descr", "descr.tmp", "orla.xls"}));
}

void TestCreateProject::copyStopsAtFirstFailingFile()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/a.txt"), "a");
    env.dir.writeFile(QStringLiteral("program/Config/b.txt"), "b");
    env.dir.writeFile(QStringLiteral("program/Config/c.txt"), "c");
    env.fileSystem.failOn(FaultyFileSystem::Op::CopyFile, QStringLiteral("Config/b.txt"));
    ProjectRecord p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    QVERIFY(!OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, QString()))));
    QCOMPARE(env.messages.messages, QStringList{QStringLiteral("Не могу скопировать b.txt из папки ") +
                                                env.configFolder() + QStringLiteral(" в папку ") + target});
    // All or nothing: neither the project nor its hidden work folder is left.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestCreateProject::refusals_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::newRow("existing folder") << "program/Projects/Old";
    QTest::newRow("missing parent") << "program/Projects/missing/New";
    QTest::newRow("parent is a file") << "program/Projects/file/New";
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name, so
    // the system itself turns the folder down.
    QTest::newRow("name too long") << QStringLiteral("program/Projects/") + QString(300, QLatin1Char('n'));
}

void TestCreateProject::refusals()
{
    QFETCH(QString, target);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "wb");
    env.dir.makeProject(QStringLiteral("program/Projects/Old"), QStringLiteral("kept"));
    env.dir.writeFile(QStringLiteral("program/Projects/file"), "plain");
    const QByteArray oldDescr = env.dir.readFile(QStringLiteral("program/Projects/Old/descr"));
    ProjectRecord p;
    QVERIFY(
        !OutcomeReport::report(p.createProject(StateSnapshot::creationAt(env.dir.path(target), QString()))));
    QCOMPARE(env.messages.messages, QStringList{folderMessage(env.dir.path(target))});
    QVERIFY(env.fileSystem.copiedTo.isEmpty());
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/missing")));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/Old/descr")), oldDescr);
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/Old/orla.xls")));
}

void TestCreateProject::emptyOrMissingSourceGivesEmptyFolder()
{
    TestEnvironment env;
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(
        env.projectsFolder() + QStringLiteral("/A"), env.dir.path(QStringLiteral("nowhere"))))));
    QVERIFY(OutcomeReport::report(
        p.createProject(StateSnapshot::creationAt(env.projectsFolder() + QStringLiteral("/B"), QString()))));
    // The project holds its description file alone.
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/A")).entryList(QDir::Files), QStringList{"descr"});
    QCOMPARE(QDir(env.projectsFolder() + QStringLiteral("/B")).entryList(QDir::Files), QStringList{"descr"});
    QVERIFY(env.messages.messages.isEmpty());
}

void TestCreateProject::createOnAShareThatCannotTell_data()
{
    QTest::addColumn<int>("op"); // a fault besides the three of the mount; -1 none
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("message"); // %P the new project; empty when it is made
    using Op = FaultyFileSystem::Op;
    QTest::newRow("the project is made") << -1 << QString() << "";
    QTest::newRow("a file cannot be copied") << int(Op::CopyFile) << "Config/big.bin"
                                             << "Не могу скопировать big.bin из папки %C в папку %P";
    QTest::newRow("the description cannot be written") << int(Op::Write) << "/descr"
                                                       << "Не удается записать файл %P/descr";
}

// As a FUSE mount of a Windows share (smbnetfs) behaves: no free space
// reported, ftruncate of an open file fails, an open file cannot be removed.
// The free-space check is left out and the copy's own failure tells; the
// workbook's trailing hole is still copied; a failure leaves nothing.
void TestCreateProject::createOnAShareThatCannotTell()
{
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(QString, message);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/big.bin"), QByteArray(1024 * 1024, 'x'));
    const QString workbook = env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    constexpr qint64 size = 64 * 1024 * 1024;
    QVERIFY(::truncate(QFile::encodeName(workbook).constData(), off_t(size)) == 0);
    // Were the mount's zeros taken for real figures, nothing would fit.
    env.fileSystem.failOn(FaultyFileSystem::Op::FreeSpaceUnknown, QString());
    env.fileSystem.failOn(FaultyFileSystem::Op::Truncate, QString());
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveOpenFile, QString());
    if (op >= 0) {
        env.fileSystem.failOn(FaultyFileSystem::Op(op), suffix);
    }
    ProjectRecord p;
    p.setCreator(QStringLiteral("c"));
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    QCOMPARE(OutcomeReport::report(p.createProject(StateSnapshot::creationAt(target, QString()))),
             message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(env.messages.messages.isEmpty());
        QCOMPARE(QFileInfo(target + QStringLiteral("/orla.xls")).size(), size);
        QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")),
                 env.dir.readFile(QStringLiteral("program/Config/orla.xls")));
        QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/big.bin")),
                 QByteArray(1024 * 1024, 'x'));
        return;
    }
    message.replace(QLatin1String("%P"), target).replace(QLatin1String("%C"), env.configFolder());
    QCOMPARE(env.messages.messages, QStringList{message});
    // All or nothing: neither the project nor its hidden work folder is left.
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// A creation runs on a worker while the window goes on: what it was handed
// when it started counts, whatever the window sets meanwhile. A step that
// read the program's state itself would take the other template and lose the
// listing's stamp here (and in a debug build stop at AppState's assertion).
void TestCreateProject::createOnAWorkerUsesTheValuesItWasGiven()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "template");
    const QString otherTemplate = env.dir.makeDir(QStringLiteral("other/Config"));
    env.dir.writeFile(QStringLiteral("other/Config/other.xls"), "other");
    const ProjectStore::Listing listing = ProjectStore::list(env.projectsFolder());
    QVERIFY(listing.held);
    AppState::setListedProjectsFolder(listing.held);
    AppState::setListedNames(listing.names, listing.stamp);
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    const ProjectRecord::Creation creation = StateSnapshot::creationAt(target, QString());
    // Changed before the step starts, and again while it is held in its first
    // file operation.
    AppState::setTemplateFolder(otherTemplate);
    AppState::setListedNames({}, -1);
    env.fileSystem.hold();
    const int before = env.fileSystem.operations;
    ProjectRecord p;
    Outcome outcome;
    std::thread worker([&] { outcome = p.createProject(creation); });
    for (int i = 0; i < 10000 && env.fileSystem.operations == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool held = env.fileSystem.operations != before;
    AppState::setProjectsFolder(env.dir.makeDir(QStringLiteral("elsewhere")));
    AppState::setListedProjectsFolder(nullptr);
    env.fileSystem.release();
    worker.join();
    QVERIFY(held);
    QVERIFY2(outcome.succeeded(), qPrintable(outcome.message));
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/New/orla.xls")), QByteArray("template"));
    QVERIFY(!env.dir.exists(QStringLiteral("program/Projects/New/other.xls")));
    // The only change since the listing it was given: the list may take the
    // one name in.
    QVERIFY(outcome.stampAfterOwnChange != -1);
}

void TestCreateProject::failureOnceStagingBeganLeavesNothing_data()
{
    QTest::addColumn<int>("op"); // -1 none
    // The fault's path ends so; %W is the hidden work folder, named at random
    // and learnt when it is made.
    QTest::addColumn<QString>("suffix");
    // The user cancels before the first operation on a path ending so ("start":
    // before the creation begins); empty: never.
    QTest::addColumn<QString>("cancelAt");
    // %F the folder's creation message, %P the new project; empty: cancelled,
    // nothing to say.
    QTest::addColumn<QString>("message");
    using Op = FaultyFileSystem::Op;
    QTest::newRow("cancelled before anything is made") << -1 << QString() << "start"
                                                       << "";
    QTest::newRow("the work folder cannot be opened") << int(Op::OpenFolder) << "%W"
                                                      << ""
                                                      << "%F";
    QTest::newRow("cancelled while a file is copied") << -1 << QString() << "%W/b.txt"
                                                      << "";
    QTest::newRow("cancelled after a file") << -1 << QString() << "%W/c.txt"
                                            << "";
    QTest::newRow("the description cannot be made") << int(Op::OpenWrite) << "%W/descr"
                                                    << ""
                                                    << "Не удается создать файл %P/descr";
    QTest::newRow("the description cannot be flushed") << int(Op::Sync) << "%W/descr"
                                                       << ""
                                                       << "Не удается записать файл %P/descr";
    QTest::newRow("the description cannot be closed") << int(Op::Close) << "%W/descr"
                                                      << ""
                                                      << "Не удается записать файл %P/descr";
    // Entries that may not survive a crash are no project.
    QTest::newRow("the work folder cannot be flushed") << int(Op::SyncFolder) << "%W"
                                                       << ""
                                                       << "%F";
    // Staged whole, then the rename fails, as when a share drops it.
    QTest::newRow("the work folder cannot be renamed") << int(Op::Move) << "%W"
                                                       << ""
                                                       << "%F";
}

// Once the hidden work folder is made, any failure or a cancel takes it away
// whole, files first, on a share that refuses to remove a file still open:
// neither the project nor the work folder is left, and the outcome says why.
void TestCreateProject::failureOnceStagingBeganLeavesNothing()
{
    QFETCH(int, op);
    QFETCH(QString, suffix);
    QFETCH(QString, cancelAt);
    QFETCH(QString, message);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/a.txt"), QByteArray(100000, 'a'));
    env.dir.writeFile(QStringLiteral("program/Config/b.txt"), QByteArray(100000, 'b'));
    // No data, so no block to stop in: a cancel meanwhile is seen once it is copied.
    env.dir.writeFile(QStringLiteral("program/Config/c.txt"), QByteArray());
    env.fileSystem.failOn(FaultyFileSystem::Op::RemoveOpenFile, QString());
    WorkProgress progress;
    progress.cancelRequested = cancelAt == QLatin1String("start");
    QString work;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        const QString entry = QFileInfo(path).fileName();
        if (work.isEmpty() && step == QLatin1String("mkdir") &&
            entry.startsWith(QLatin1String(".ardenta-new-"))) {
            work = QLatin1Char('/') + entry;
            if (op >= 0) {
                env.fileSystem.failOn(FaultyFileSystem::Op(op),
                                      QString(suffix).replace(QLatin1String("%W"), work));
            }
        }
        if (!work.isEmpty() && !cancelAt.isEmpty() &&
            path.endsWith(QString(cancelAt).replace(QLatin1String("%W"), work))) {
            progress.cancelRequested = true;
        }
    };
    ProjectRecord p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    ProjectRecord::Creation creation = StateSnapshot::creationAt(target, QString());
    creation.progress = &progress;
    const Outcome outcome = p.createProject(creation);
    env.fileSystem.beforeStep = nullptr;
    if (message.isEmpty()) {
        QCOMPARE(int(outcome.status), int(Outcome::Status::Cancelled));
        QCOMPARE(outcome.message, QString());
    } else {
        QCOMPARE(int(outcome.status), int(Outcome::Status::Failed));
        message.replace(QLatin1String("%F"), folderMessage(target)).replace(QLatin1String("%P"), target);
        QCOMPARE(outcome.message, message);
    }
    // The fault or cancel came where the row says, once the work folder was made.
    QCOMPARE(work.isEmpty(), cancelAt == QLatin1String("start"));
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestCreateProject::workFolderIsFlushedBeforeItIsPublished_data()
{
    QTest::addColumn<bool>("copy");
    QTest::newRow("from the template") << false;
    QTest::newRow("as a copy") << true;
}

// The new project's entries (its files' names, descr among them) are flushed
// in the hidden work folder before it is renamed into place: a crash after
// the rename must not show a project whose descr the disk never got.
void TestCreateProject::workFolderIsFlushedBeforeItIsPublished()
{
    QFETCH(bool, copy);
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    const QString source =
        copy ? env.dir.makeProject(QStringLiteral("program/Projects/Src"), QStringLiteral("c")) : QString();
    QStringList steps;
    env.fileSystem.beforeStep = [&](const QString& step, const QString& path) {
        const QString entry = QFileInfo(path).fileName();
        const QString parent = QFileInfo(QFileInfo(path).path()).fileName();
        if (entry.startsWith(QLatin1String(".ardenta-new-"))) {
            steps.append(step + QStringLiteral(" work"));
        } else if (parent.startsWith(QLatin1String(".ardenta-new-"))) {
            steps.append(step + QStringLiteral(" work/") + entry);
        }
    };
    ProjectRecord p;
    const QString target = env.projectsFolder() + QStringLiteral("/New");
    const Outcome outcome = p.createProject(StateSnapshot::creationAt(target, source));
    env.fileSystem.beforeStep = nullptr;
    QVERIFY(OutcomeReport::report(outcome));
    const qsizetype description = steps.indexOf(QStringLiteral("open work/descr"));
    const qsizetype flush = steps.lastIndexOf(QStringLiteral("sync work"));
    const qsizetype rename = steps.indexOf(QStringLiteral("move work"));
    QVERIFY2(description >= 0 && rename >= 0, qPrintable(steps.join(QStringLiteral(", "))));
    QVERIFY2(flush > description && flush < rename, qPrintable(steps.join(QStringLiteral(", "))));
    QVERIFY(env.dir.exists(QStringLiteral("program/Projects/New/descr")));
}

// A file system that refused RENAME_NOREPLACE (sshfs, FUSE mounts) is not
// asked again: the second create goes the checked way at once, and a
// removal's move out of sight a plain rename to a name nobody knows.
// A file is still never moved without the flag.
void TestCreateProject::aShareWithoutNoReplaceIsAskedOnce()
{
    TestEnvironment env;
    env.dir.writeFile(QStringLiteral("program/Config/orla.xls"), "workbook");
    env.fileSystem.failOn(FaultyFileSystem::Op::NoReplaceRefused, env.projectsFolder());
    ProjectRecord p;
    QVERIFY(OutcomeReport::report(
        p.createProject(StateSnapshot::creationAt(env.projectsFolder() + QStringLiteral("/A"), QString()))));
    QCOMPARE(env.fileSystem.noReplaceTries.load(), 1);
    ProjectRecord q;
    QVERIFY(OutcomeReport::report(
        q.createProject(StateSnapshot::creationAt(env.projectsFolder() + QStringLiteral("/B"), QString()))));
    // The removal's move out of sight goes to a name nobody else knows: one
    // plain rename, no folder made first to claim the name.
    const int renamesBefore = env.fileSystem.plainRenames.load();
    QVERIFY(ProjectStore::removeProject(env.projectsFolder(), QStringLiteral("A"), {}).succeeded());
    QCOMPARE(env.fileSystem.noReplaceTries.load(), 1);
    QCOMPARE(env.fileSystem.plainRenames.load() - renamesBefore, 1);
    QCOMPARE(QDir(env.projectsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"B"});
    QCOMPARE(env.dir.readFile(QStringLiteral("program/Projects/B/orla.xls")), QByteArray("workbook"));
    QVERIFY(QFile::exists(env.projectsFolder() + QStringLiteral("/B/descr")));

    // The device number may be another mount's by now: a file asks for the
    // flag once more, and without it stays.
    const std::unique_ptr<FolderHandle> b =
        env.fileSystem.openFolder(env.projectsFolder() + QStringLiteral("/B"));
    QVERIFY(b);
    env.fileSystem.failOn(FaultyFileSystem::Op::NoReplaceRefused,
                          env.projectsFolder() + QStringLiteral("/B"));
    QVERIFY(!b->moveNoReplace("orla.xls", *b, "moved.xls"));
    QCOMPARE(env.fileSystem.noReplaceTries.load(), 2);
    QVERIFY(QFile::exists(env.projectsFolder() + QStringLiteral("/B/orla.xls")));
    QVERIFY(env.messages.messages.isEmpty());
}

// Runs on a QCoreApplication without a window system, so the tested code must not create widgets.
QTEST_GUILESS_MAIN(TestCreateProject)
#include "tst_createproject.moc"
