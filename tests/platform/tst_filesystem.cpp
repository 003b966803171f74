#include "FileHandle.h"
#include "TestDir.h"
#include "unix/UnixFileSystem.h"

#include <QFile>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The listing rules of the desktop on Linux: hidden and system entries are
// never returned, "." and ".." always are.
class TestFileSystem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesFollowTheListingRules();
    void entriesOfMissingFolderAreEmpty();
    void filesAreRegularVisibleOnly();
    void allNonFolderEntriesIncludeHiddenAndLinks();
    void isFileAndIsDirectory_data();
    void isFileAndIsDirectory();
    void makeDirectoryMakesExactlyOne();
    void exclusiveOpenFailsWhileHeldElsewhere();
    void exclusiveWriteDoesNotCutFileHeldElsewhere();
    void replaceFileSwapsContent();
    void copyFileRefusesExistingTarget();
    void entryExistsForAnyKind_data();
    void entryExistsForAnyKind();
    void pathWithNulNamesNothing_data();
    void pathWithNulNamesNothing();
};

void TestFileSystem::entriesFollowTheListingRules()
{
    TestDir dir;
    dir.makeDir(QStringLiteral("B"));
    dir.makeDir(QStringLiteral("a"));
    dir.makeDir(QStringLiteral(".hidden"));
    dir.writeFile(QStringLiteral("C"));
    dir.writeFile(QStringLiteral(".hiddenfile"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(dir.path(QStringLiteral("sock")));
    qstrncpy(addr.sun_path, sockPath.constData(), sizeof addr.sun_path);
    QVERIFY(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(sock);

    UnixFileSystem fs;
    QCOMPARE(fs.entries(dir.path()),
             (QStringList{QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a"), QStringLiteral("B"),
                          QStringLiteral("C")}));
    // A trailing separator lists the same folder.
    QCOMPARE(fs.entries(dir.path() + QLatin1Char('/')).size(), 5);
}

void TestFileSystem::entriesOfMissingFolderAreEmpty()
{
    TestDir dir;
    const QString file = dir.writeFile(QStringLiteral("plain"));
    UnixFileSystem fs;
    QVERIFY(fs.entries(dir.path(QStringLiteral("missing"))).isEmpty());
    QVERIFY(fs.entries(file + QStringLiteral("/sub")).isEmpty());
    QVERIFY(fs.entries(dir.path() + QLatin1Char('/') + QString(300, QLatin1Char('x'))).isEmpty());
}

void TestFileSystem::filesAreRegularVisibleOnly()
{
    TestDir dir;
    dir.writeFile(QStringLiteral("orla.xls"));
    dir.writeFile(QStringLiteral("notes.txt"));
    dir.writeFile(QStringLiteral(".~lock.orla.xls#"));
    dir.makeDir(QStringLiteral("sub"));
    dir.writeFile(QStringLiteral("sub/inner.txt"));
    UnixFileSystem fs;
    QCOMPARE(fs.files(dir.path()), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("orla.xls")}));
}

void TestFileSystem::allNonFolderEntriesIncludeHiddenAndLinks()
{
    TestDir dir;
    TestDir outside;
    outside.makeDir(QStringLiteral("target"));
    dir.writeFile(QStringLiteral("descr"));
    dir.writeFile(QStringLiteral(".lock"));
    dir.makeDir(QStringLiteral("sub"));
    QVERIFY(QFile::link(outside.path(QStringLiteral("target")), dir.path(QStringLiteral("link"))));
    UnixFileSystem fs;
    bool ok = false;
    QStringList names = fs.allNonFolderEntries(dir.path(), &ok);
    names.sort();
    QVERIFY(ok);
    QCOMPARE(names, (QStringList{QStringLiteral(".lock"), QStringLiteral("descr"), QStringLiteral("link")}));
    fs.allNonFolderEntries(dir.path(QStringLiteral("missing")), &ok);
    QVERIFY(!ok);
}

void TestFileSystem::isFileAndIsDirectory_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isDirectory");
    QTest::newRow("regular file") << "file" << true << false;
    QTest::newRow("hidden file") << ".file" << false << false;
    QTest::newRow("folder") << "folder" << false << true;
    QTest::newRow("hidden folder") << ".folder" << false << true;
    QTest::newRow("link to folder") << "folderlink" << false << true;
    QTest::newRow("missing") << "missing" << false << false;
}

void TestFileSystem::isFileAndIsDirectory()
{
    QFETCH(QString, relative);
    QFETCH(bool, isFile);
    QFETCH(bool, isDirectory);
    TestDir dir;
    dir.writeFile(QStringLiteral("file"));
    dir.writeFile(QStringLiteral(".file"));
    dir.makeDir(QStringLiteral("folder"));
    dir.makeDir(QStringLiteral(".folder"));
    QFile::link(dir.path(QStringLiteral("folder")), dir.path(QStringLiteral("folderlink")));
    UnixFileSystem fs;
    QCOMPARE(fs.isFile(dir.path(relative)), isFile);
    QCOMPARE(fs.isDirectory(dir.path(relative)), isDirectory);
}

void TestFileSystem::makeDirectoryMakesExactlyOne()
{
    TestDir dir;
    UnixFileSystem fs;
    QVERIFY(fs.makeDirectory(dir.path(QStringLiteral("one"))));
    QVERIFY(!fs.makeDirectory(dir.path(QStringLiteral("one"))));
    QVERIFY(!fs.makeDirectory(dir.path(QStringLiteral("missing/two"))));
    QVERIFY(!dir.exists(QStringLiteral("missing")));
    QVERIFY(!fs.makeDirectory(QString()));
}

void TestFileSystem::exclusiveOpenFailsWhileHeldElsewhere()
{
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr"), "data");
    UnixFileSystem fs;
    std::unique_ptr<FileHandle> held = fs.open(path, FileSystem::OpenMode::ReadExclusive);
    QVERIFY(held);
    // flock belongs to the open file description, so a second open in this
    // process competes exactly as another process would.
    QVERIFY(!fs.open(path, FileSystem::OpenMode::ReadExclusive));
    QVERIFY(fs.open(path, FileSystem::OpenMode::Read));
    held.reset();
    QVERIFY(fs.open(path, FileSystem::OpenMode::ReadExclusive));
}

void TestFileSystem::exclusiveWriteDoesNotCutFileHeldElsewhere()
{
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr.tmp"), "kept");
    UnixFileSystem fs;
    std::unique_ptr<FileHandle> held = fs.open(path, FileSystem::OpenMode::ReadExclusive);
    QVERIFY(!fs.open(path, FileSystem::OpenMode::WriteExclusive));
    QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), QByteArray("kept"));
}

void TestFileSystem::replaceFileSwapsContent()
{
    TestDir dir;
    const QString from = dir.writeFile(QStringLiteral("descr.tmp"), "new");
    const QString to = dir.writeFile(QStringLiteral("descr"), "old");
    UnixFileSystem fs;
    QVERIFY(fs.replaceFile(from, to));
    QCOMPARE(dir.readFile(QStringLiteral("descr")), QByteArray("new"));
    QVERIFY(!dir.exists(QStringLiteral("descr.tmp")));
}

void TestFileSystem::copyFileRefusesExistingTarget()
{
    TestDir dir;
    const QString from = dir.writeFile(QStringLiteral("a"), QByteArray(200000, 'x'));
    const QString to = dir.writeFile(QStringLiteral("b"), "existing");
    UnixFileSystem fs;
    QVERIFY(!fs.copyFile(from, to));
    QCOMPARE(dir.readFile(QStringLiteral("b")), QByteArray("existing"));
    QVERIFY(fs.copyFile(from, dir.path(QStringLiteral("c"))));
    QCOMPARE(dir.readFile(QStringLiteral("c")), QByteArray(200000, 'x'));
}

void TestFileSystem::entryExistsForAnyKind_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("hidden file") << ".~lock.orla.xls#" << true;
    QTest::newRow("file of a lock-like name") << "~$orla.xls" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("link to a file") << "filelink" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("below a file") << "file/inner" << false;
    QTest::newRow("other letter case") << "FILE" << false;
}

void TestFileSystem::entryExistsForAnyKind()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    TestDir dir;
    dir.writeFile(QStringLiteral("file"));
    dir.writeFile(QStringLiteral(".~lock.orla.xls#"));
    dir.writeFile(QStringLiteral("~$orla.xls"));
    dir.makeDir(QStringLiteral("folder"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.path(QStringLiteral("file")), dir.path(QStringLiteral("filelink"))));
    QVERIFY(QFile::link(dir.path(QStringLiteral("gone")), dir.path(QStringLiteral("dangling"))));
    UnixFileSystem fs;
    QCOMPARE(fs.entryExists(dir.path(relative)), exists);
}

void TestFileSystem::pathWithNulNamesNothing_data()
{
    QTest::addColumn<QString>("operation");
    for (const char* op : {"entries", "files", "allNonFolderEntries", "isDirectory", "isFile", "pathExists",
                           "entryExists", "makeDirectory", "removeDirectory", "removeFile", "copyFile from",
                           "copyFile to", "replaceFile from", "replaceFile to", "open Read", "open Write"}) {
        QTest::newRow(op) << QString::fromLatin1(op);
    }
}

// Cut at the NUL, each path below would name a real file or folder (or one
// that could be made): the operation must act as for a path naming nothing.
void TestFileSystem::pathWithNulNamesNothing()
{
    QFETCH(QString, operation);
    TestDir dir;
    dir.makeDir(QStringLiteral("folder/sub"));
    dir.makeDir(QStringLiteral("empty"));
    dir.writeFile(QStringLiteral("folder/file"), "content");
    dir.writeFile(QStringLiteral("source"), "source");
    const QString nul(QChar(u'\0'));
    const QString folder = dir.path(QStringLiteral("folder")) + nul + QStringLiteral("x");
    const QString empty = dir.path(QStringLiteral("empty")) + nul + QStringLiteral("x");
    const QString file = dir.path(QStringLiteral("folder/file")) + nul + QStringLiteral("x");
    const QString fresh = dir.path(QStringLiteral("fresh")) + nul + QStringLiteral("x");
    const QString source = dir.path(QStringLiteral("source"));
    UnixFileSystem fs;
    bool ok = true;
    bool result = true;
    if (operation == QLatin1String("entries")) {
        result = !fs.entries(folder).isEmpty();
    } else if (operation == QLatin1String("files")) {
        result = !fs.files(folder).isEmpty();
    } else if (operation == QLatin1String("allNonFolderEntries")) {
        result = !fs.allNonFolderEntries(folder, &ok).isEmpty() || ok;
    } else if (operation == QLatin1String("isDirectory")) {
        result = fs.isDirectory(folder);
    } else if (operation == QLatin1String("isFile")) {
        result = fs.isFile(file);
    } else if (operation == QLatin1String("pathExists")) {
        result = fs.pathExists(folder) || fs.pathExists(file);
    } else if (operation == QLatin1String("entryExists")) {
        result = fs.entryExists(folder) || fs.entryExists(file);
    } else if (operation == QLatin1String("makeDirectory")) {
        result = fs.makeDirectory(fresh);
    } else if (operation == QLatin1String("removeDirectory")) {
        result = fs.removeDirectory(empty);
    } else if (operation == QLatin1String("removeFile")) {
        result = fs.removeFile(file);
    } else if (operation == QLatin1String("copyFile from")) {
        result = fs.copyFile(file, dir.path(QStringLiteral("copy")));
    } else if (operation == QLatin1String("copyFile to")) {
        result = fs.copyFile(source, fresh);
    } else if (operation == QLatin1String("replaceFile from")) {
        result = fs.replaceFile(file, source);
    } else if (operation == QLatin1String("replaceFile to")) {
        result = fs.replaceFile(source, file);
    } else if (operation == QLatin1String("open Read")) {
        result = fs.open(file, FileSystem::OpenMode::Read) != nullptr;
    } else if (operation == QLatin1String("open Write")) {
        result = fs.open(file, FileSystem::OpenMode::Write) != nullptr ||
                 fs.open(fresh, FileSystem::OpenMode::WriteExclusive) != nullptr;
    }
    QVERIFY(!result);
    // Nothing made, removed, moved or cut.
    QVERIFY(!dir.exists(QStringLiteral("fresh")));
    QVERIFY(!dir.exists(QStringLiteral("copy")));
    QVERIFY(dir.exists(QStringLiteral("empty")));
    QCOMPARE(dir.readFile(QStringLiteral("folder/file")), QByteArray("content"));
    QCOMPARE(dir.readFile(QStringLiteral("source")), QByteArray("source"));
}

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
