#include "BoundedChild.h"
#include "OwnedProcess.h"
#include "TestDir.h"
#include <platform/unix/ProcOpenFileFinder.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// The look at the other processes of this computer: a process that holds the
// workbook open, or was started with it among its arguments, has it; once
// it has ended, nobody has. The processes are real ones, started for the test
// and ended with it.
class TestProcOpenFileFinder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void heldDescriptorCounts_data();
    void heldDescriptorCounts();
    void testItselfNeverCounts();
    void commandLineCounts_data();
    void commandLineCounts();
    void ordinaryUserSkipsWhatItMayNotRead();
    void kernelThreadsAreNotRead();
    void otherUsersDescriptorsAreNotRead();
    void argumentPaths_data();
    void argumentPaths();
};

namespace {

// Spaces and Cyrillic in the project's name: a file URL percent-encodes both.
const QString kProject = QStringLiteral("Проекты/Мой проект");

FolderHandle::Identity identityOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

struct Workbook
{
    TestDir dir;
    QString folder = dir.makeDir(kProject);
    QString path = dir.writeFile(kProject + QStringLiteral("/orla.xls"), "workbook");
    FolderHandle::Identity identity = identityOf(path);

    bool isOpen() { return ProcOpenFileFinder().isOpenByAProcess(identity, path); }
};

// A process that has the file on its standard input and nothing on its
// command line but "sleep 30".
bool startHolding(OwnedProcess* process, const QString& file)
{
    process->setStandardInputFile(file);
    process->start(QStringLiteral("sleep"), {QStringLiteral("30")});
    return process->waitForStarted(10000);
}

// A shell that names the argument without opening it, for as long as the
// test needs; its sleep is a child of its own.
bool startNaming(OwnedProcess* process, const QString& argument, const QString& workingFolder)
{
    process->setWorkingDirectory(workingFolder);
    process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30; exit 0"),
                                               QStringLiteral("sh"), argument});
    return process->waitForStarted(10000);
}

// The processes of /proc, by their folders' names.
QStringList processesIn(bool (*which)(const QString& folder))
{
    QStringList found;
    DIR* dir = ::opendir("/proc");
    while (const dirent* d = dir ? ::readdir(dir) : nullptr) {
        const QString name = QString::fromLatin1(d->d_name);
        bool number = false;
        name.toLong(&number);
        if (number && which(QStringLiteral("/proc/") + name)) {
            found.append(name);
        }
    }
    if (dir) {
        ::closedir(dir);
    }
    return found;
}

// A kernel thread by its flags in /proc/PID/stat (PF_KTHREAD), which the
// look itself does not read.
bool isKernelThread(const QString& folder)
{
    QFile stat(folder + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr unsigned long kernelThread = 0x00200000;
    return fields.size() > 6 && (fields.at(6).toULong() & kernelThread) != 0;
}

constexpr uid_t kNobody = 65534;

bool isNobodys(const QString& folder)
{
    struct stat st;
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_uid == kNobody;
}

} // namespace

void TestProcOpenFileFinder::heldDescriptorCounts_data()
{
    QTest::addColumn<QString>("held"); // relative to the test folder
    QTest::addColumn<bool>("open");
    QTest::newRow("the workbook") << kProject + QStringLiteral("/orla.xls") << true;
    // The same file under another name: a descriptor holds the file, not a name.
    QTest::newRow("a hard link to it") << QStringLiteral("elsewhere/copy.xls") << true;
    QTest::newRow("another project's workbook") << QStringLiteral("Проекты/Другой/orla.xls") << false;
    QTest::newRow("the project's folder") << kProject << false;
}

// Only the very file counts, whatever name it was opened by, and only while
// a process holds it.
void TestProcOpenFileFinder::heldDescriptorCounts()
{
    QFETCH(QString, held);
    QFETCH(bool, open);
    Workbook workbook;
    workbook.dir.writeFile(QStringLiteral("Проекты/Другой/orla.xls"), "another");
    workbook.dir.makeDir(QStringLiteral("elsewhere"));
    QVERIFY(::link(QFile::encodeName(workbook.path).constData(),
                   QFile::encodeName(workbook.dir.path(QStringLiteral("elsewhere/copy.xls"))).constData()) ==
            0);
    QVERIFY(!workbook.isOpen());

    OwnedProcess holder;
    QVERIFY(startHolding(&holder, workbook.dir.path(held)));
    QCOMPARE(workbook.isOpen(), open);
    holder.killGroup();
    QVERIFY(!workbook.isOpen());
}

// The program's own descriptors are its own business: a copy of the project
// in progress must not make the project look open to the program itself.
void TestProcOpenFileFinder::testItselfNeverCounts()
{
    Workbook workbook;
    QFile own(workbook.path);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QVERIFY(!workbook.isOpen());
}

void TestProcOpenFileFinder::commandLineCounts_data()
{
    QTest::addColumn<QString>("argument"); // "@" stands for the test folder
    QTest::addColumn<QString>("workingFolder");
    QTest::addColumn<bool>("movedSince"); // the project folder renamed after the start
    QTest::addColumn<bool>("open");
    const QString absolute = QStringLiteral("@/") + kProject + QStringLiteral("/orla.xls");
    const QString url =
        QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/@"));
    QTest::newRow("its path") << absolute << "@" << false << true;
    QTest::newRow("its path, separators doubled")
        << QStringLiteral("@//Проекты//Мой проект/orla.xls") << "@" << false << true;
    const QString inProject = QStringLiteral("@/") + kProject;
    QTest::newRow("relative to the working folder")
        << QStringLiteral("orla.xls") << inProject << false << true;
    QTest::newRow("through a link to the folder")
        << QStringLiteral("@/link/orla.xls") << "@" << false << true;
    QTest::newRow("a file URL, as Open passes it") << url << "@" << false << true;
    QTest::newRow("a file URL naming this computer")
        << QString(url).replace("file://", "file://localhost") << "@" << false << true;
    // The removal looks once more after moving the folder out of sight: the
    // spreadsheet still has the workbook by the name it was given.
    QTest::newRow("its path, folder moved since") << absolute << "@" << true << true;
    QTest::newRow("relative, folder moved since") << QStringLiteral("orla.xls") << inProject << true << true;
    QTest::newRow("another project's workbook")
        << QStringLiteral("@/Проекты/Другой/orla.xls") << "@" << false << false;
    QTest::newRow("another folder's relative orla.xls")
        << QStringLiteral("orla.xls") << QStringLiteral("@/Проекты/Другой") << false << false;
    QTest::newRow("a file URL of another computer")
        << QString(url).replace("file://", "file://otherhost") << "@" << false << false;
    QTest::newRow("the project's folder") << inProject << "@" << false << false;
}

// A spreadsheet started with the workbook (Gnumeric, which writes no lock
// file and keeps nothing open) has it for as long as it runs.
void TestProcOpenFileFinder::commandLineCounts()
{
    QFETCH(QString, argument);
    QFETCH(QString, workingFolder);
    QFETCH(bool, movedSince);
    QFETCH(bool, open);
    Workbook workbook;
    workbook.dir.writeFile(QStringLiteral("Проекты/Другой/orla.xls"), "another");
    QVERIFY(QFile::link(workbook.dir.path(kProject), workbook.dir.path(QStringLiteral("link"))));
    const QString root = workbook.dir.path();

    OwnedProcess named;
    QVERIFY(startNaming(&named, QString(argument).replace(QLatin1Char('@'), root),
                        QString(workingFolder).replace(QLatin1Char('@'), root)));
    if (movedSince) {
        QVERIFY(QDir(root).rename(kProject, QStringLiteral("Проекты/.hidden")));
    }
    QCOMPARE(workbook.isOpen(), open);
    named.killGroup();
    // The group's processes end once the kernel has delivered the kill,
    // which a loaded machine may do a moment after the call.
    QTRY_VERIFY(!workbook.isOpen());
}

// An ordinary user may read other users' command lines but not their
// descriptors or working folders: those are passed over, and the look goes
// on to what it may read.
void TestProcOpenFileFinder::ordinaryUserSkipsWhatItMayNotRead()
{
    Workbook workbook;
    OwnedProcess named;
    QVERIFY(startNaming(&named, workbook.path, workbook.dir.path()));
    const int result = runInBoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return 2;
        }
        return workbook.isOpen() ? 0 : 1;
    });
    QCOMPARE(result, 0);
}

// A kernel thread names no file: nothing of it is read, however many of
// them the machine runs.
void TestProcOpenFileFinder::kernelThreadsAreNotRead()
{
    Workbook workbook;
    const int kernelThreads = int(processesIn(&isKernelThread).size());
    if (kernelThreads == 0) {
        QSKIP("no kernel threads in sight (a process namespace of its own)");
    }
    ProcOpenFileFinder::Reads reads;
    QVERIFY(!ProcOpenFileFinder().isOpenByAProcess(workbook.identity, workbook.path, &reads));
    // Kernel threads come and go while the two passes run.
    QVERIFY2(reads.processes - reads.commandLines >= kernelThreads / 2,
             qPrintable(QStringLiteral("%1 processes, %2 command lines read, %3 kernel threads")
                            .arg(reads.processes)
                            .arg(reads.commandLines)
                            .arg(kernelThreads)));
    QVERIFY(reads.descriptorFolders <= reads.commandLines);
}

// Of another user's processes only the command line is read, never an
// attempt at their descriptors; the workbook named there still counts.
void TestProcOpenFileFinder::otherUsersDescriptorsAreNotRead()
{
    Workbook workbook;
    OwnedProcess holder;
    QVERIFY(startHolding(&holder, workbook.path));
    OwnedProcess named;
    QVERIFY(startNaming(&named, workbook.path, workbook.dir.path()));
    const int result = runInBoundedChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            return 2;
        }
        // This child is one of them, and never looked at.
        const int nobodys = int(processesIn(&isNobodys).size()) - 1;
        ProcOpenFileFinder::Reads reads;
        if (!ProcOpenFileFinder().isOpenByAProcess(workbook.identity, workbook.path, &reads)) {
            return 3;
        }
        return reads.descriptorFolders <= nobodys && reads.commandLines > 0 ? 0 : 1;
    });
    QCOMPARE(result, 0);
    // Root sees its own holder by its descriptor.
    named.killGroup();
    ProcOpenFileFinder::Reads reads;
    QVERIFY(ProcOpenFileFinder().isOpenByAProcess(workbook.identity, workbook.path, &reads));
    QVERIFY(reads.descriptorFolders > 0);
    holder.killGroup();
}

void TestProcOpenFileFinder::argumentPaths_data()
{
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("a path") << QByteArray("/a/orla.xls") << QByteArray("/a/orla.xls");
    QTest::newRow("a relative path") << QByteArray("b/orla.xls") << QByteArray("b/orla.xls");
    QTest::newRow("an option") << QByteArray("--calc") << QByteArray("--calc");
    QTest::newRow("a path with a colon") << QByteArray("/a:b/orla.xls") << QByteArray("/a:b/orla.xls");
    QTest::newRow("a file URL") << QByteArray("file:///a/%D0%9F%20x/orla.xls")
                                << QByteArray("/a/П x/orla.xls");
    QTest::newRow("upper-case scheme") << QByteArray("FILE:///a/orla.xls") << QByteArray("/a/orla.xls");
    QTest::newRow("localhost") << QByteArray("file://localhost/a/orla.xls") << QByteArray("/a/orla.xls");
    QTest::newRow("one slash") << QByteArray("file:/a/orla.xls") << QByteArray("/a/orla.xls");
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray("file:///a/%C8%E2/orla.xls") << QByteArray("/a/\xC8\xE2/orla.xls");
    QTest::newRow("a fragment") << QByteArray("file:///a/orla.xls#Sheet1") << QByteArray("/a/orla.xls");
    QTest::newRow("another computer") << QByteArray("file://host/a/orla.xls") << QByteArray();
    QTest::newRow("another scheme") << QByteArray("https://host/a/orla.xls") << QByteArray();
    QTest::newRow("a relative file URL") << QByteArray("file:orla.xls") << QByteArray();
}

// What an argument names on this computer, as spreadsheets are given files.
void TestProcOpenFileFinder::argumentPaths()
{
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, path);
    QCOMPARE(ProcOpenFileFinder::argumentPath(argument), path);
}

QTEST_GUILESS_MAIN(TestProcOpenFileFinder)
#include "tst_procopenfilefinder.moc"
