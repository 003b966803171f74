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
    void subFolderNamesAgreeWithTheFullListing();
    void hasSubFolderAgreesWithTheFullListing_data();
    void hasSubFolderAgreesWithTheFullListing();
    void changeStampMovesWithTheEntries();
    void isFileAndIsDirectory_data();
    void isFileAndIsDirectory();
    void makeDirectoryMakesExactlyOne();
    void exclusiveOpenFailsWhileHeldElsewhere();
    void exclusiveWriteDoesNotCutFileHeldElsewhere();
    void replaceFileSwapsContent();
    void copyFileRefusesExistingTarget();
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

namespace {

// The listing rules spelt out the long way: the whole listing, then a stat
// of every entry by its full path.
class ReferenceFileSystem : public UnixFileSystem
{
public:
    QStringList subFolderNames(const QString& folder) override { return FileSystem::subFolderNames(folder); }
    bool hasSubFolder(const QString& folder, const QString& name) override
    {
        return FileSystem::hasSubFolder(folder, name);
    }
};

// A folder with an entry of every kind a listing meets, and the one entry
// the temporary folder's clean-up cannot name removed at the end.
struct EveryKindDir : TestDir
{
    EveryKindDir();
    ~EveryKindDir() { ::rmdir(badName().constData()); }
    QByteArray badName() const { return QFile::encodeName(path()) + "/bad\xff"; }
};

EveryKindDir::EveryKindDir()
{
    const TestDir& dir = *this;
    dir.makeDir(QStringLiteral("B"));
    dir.makeDir(QStringLiteral("a"));
    dir.makeDir(QStringLiteral("Ёж"));
    dir.makeDir(QStringLiteral(".hidden"));
    dir.makeDir(QStringLiteral("\uFEFFbom"));
    dir.writeFile(QStringLiteral("C"));
    dir.writeFile(QStringLiteral(".hiddenfile"));
    QFile::link(dir.path(QStringLiteral("a")), dir.path(QStringLiteral("link to folder")));
    QFile::link(dir.path(QStringLiteral("C")), dir.path(QStringLiteral("link to file")));
    QFile::link(dir.path(QStringLiteral("gone")), dir.path(QStringLiteral("broken link")));
    QFile::link(dir.path(QStringLiteral("a")), dir.path(QStringLiteral(".hidden link")));
    ::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600);
    QFile::link(dir.path(QStringLiteral("fifo")), dir.path(QStringLiteral("link to fifo")));
    // Not valid in the file names' encoding: no path the program forms names it.
    ::mkdir(badName().constData(), 0700);
}

} // namespace

void TestFileSystem::subFolderNamesAgreeWithTheFullListing()
{
    EveryKindDir dir;
    UnixFileSystem fs;
    ReferenceFileSystem reference;
    for (const QString& folder : {dir.path(), dir.path() + QLatin1Char('/')}) {
        QStringList names = fs.subFolderNames(folder);
        names.sort();
        QStringList expected = reference.subFolderNames(folder);
        expected.sort();
        QCOMPARE(names, expected);
    }
    QStringList names = fs.subFolderNames(dir.path());
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("link to folder"),
                                 QStringLiteral("Ёж")}));
    QVERIFY(fs.subFolderNames(dir.path(QStringLiteral("missing"))).isEmpty());
    QVERIFY(fs.subFolderNames(dir.path(QStringLiteral("C"))).isEmpty());
}

void TestFileSystem::hasSubFolderAgreesWithTheFullListing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("folder") << "B" << true;
    QTest::newRow("folder, other case") << "b" << true;
    QTest::newRow("cyrillic, other case") << "ёЖ" << true;
    QTest::newRow("hidden folder") << ".hidden" << false;
    QTest::newRow("file") << "C" << false;
    QTest::newRow("link to folder") << "LINK TO FOLDER" << true;
    QTest::newRow("hidden link to folder") << ".hidden link" << false;
    QTest::newRow("link to file") << "link to file" << false;
    QTest::newRow("broken link") << "broken link" << false;
    QTest::newRow("fifo") << "fifo" << false;
    QTest::newRow("link to fifo") << "link to fifo" << false;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("trailing blank") << "B " << false;
    QTest::newRow("bad name read back") << "bad\uFFFD" << false;
    QTest::newRow("byte-order mark, as decoded") << "bom" << false;
    QTest::newRow("byte-order mark, kept") << "\uFEFFbom" << false;
    QTest::newRow("missing") << "Z" << false;
}

void TestFileSystem::hasSubFolderAgreesWithTheFullListing()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    EveryKindDir dir;
    UnixFileSystem fs;
    QCOMPARE(fs.hasSubFolder(dir.path() + QLatin1Char('/'), name), found);
    QCOMPARE(ReferenceFileSystem().hasSubFolder(dir.path() + QLatin1Char('/'), name), found);
    QVERIFY(!fs.hasSubFolder(dir.path(QStringLiteral("missing")), QStringLiteral(".")));
}

void TestFileSystem::changeStampMovesWithTheEntries()
{
    TestDir dir;
    UnixFileSystem fs;
    const qint64 before = fs.changeStamp(dir.path());
    QVERIFY(before != -1);
    QCOMPARE(fs.changeStamp(dir.path()), before);
    QTest::qSleep(20); // past the clock tick of the file system's time stamps
    dir.makeDir(QStringLiteral("new"));
    QVERIFY(fs.changeStamp(dir.path()) != before);
    QCOMPARE(fs.changeStamp(dir.path(QStringLiteral("missing"))), qint64(-1));
    QCOMPARE(fs.changeStamp(dir.writeFile(QStringLiteral("file"))), qint64(-1));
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

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
