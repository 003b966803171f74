#include "BoundedChild.h"
#include "FaultyFileSystem.h"
#include "TestDir.h"
#include <platform/FileHandle.h>
#include <platform/FolderHandle.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>
#include <platform/unix/UnixFileSystem.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <sched.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Lets the enum be a column type, so that rows can carry an open mode and QFETCH can read it back.
Q_DECLARE_METATYPE(FileSystem::OpenMode)

// The listing rules of the desktop on Linux: hidden and system entries are
// never returned, "." and ".." always are.
class TestFileSystem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entriesFollowTheListingRules();
    void entriesOfMissingFolderAreEmpty();
    void subFolderNamesAgreeWithTheFullListing();
    void subFolderNamesOfALargeFolder_data();
    void subFolderNamesOfALargeFolder();
    void largeListingOnOneProcessorStartsNoThread_data();
    void largeListingOnOneProcessorStartsNoThread();
    void hasSubFolderAgreesWithTheFullListing_data();
    void hasSubFolderAgreesWithTheFullListing();
    void changeStampMovesWithTheEntries();
    void isFileAndIsDirectory_data();
    void isFileAndIsDirectory();
    void linksAndReplaceableNames_data();
    void linksAndReplaceableNames();
    void makeDirectoryMakesExactlyOne();
    void locksBetweenOpens_data();
    void locksBetweenOpens();
    void exclusiveWriteDoesNotCutFileHeldElsewhere();
    void writesMakeAFreshFile_data();
    void writesMakeAFreshFile();
    void readStopsAtItsBound_data();
    void readStopsAtItsBound();
    void lockHeldBrieflyIsWaitedFor();
    void temporaryRenamedAwayWhileWaitingIsNotReused();
    void filesWithoutLocksOpenUnlocked_data();
    void filesWithoutLocksOpenUnlocked();
    void specialFilesNeverBlock_data();
    void specialFilesNeverBlock();
    void replaceFileSwapsContent();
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
    // The FIFO and the socket below are system entries with visible names, so a rule that only
    // looked for a leading dot would let them through.
    QVERIFY(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sockPath = QFile::encodeName(dir.path(QStringLiteral("sock")));
    // The address needs the path as bytes in a fixed array; qstrncpy stays within its size and
    // ends it with a NUL.
    qstrncpy(addr.sun_path, sockPath.constData(), sizeof addr.sun_path);
    // Binding is what creates the socket's entry in the folder, and the entry stays there after
    // the descriptor is closed.
    QVERIFY(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(sock);

    UnixFileSystem fs;
    // The list is compared in order: the dot entries come first, then "a" before "B", which a
    // plain comparison of character codes would turn round.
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
    // Here a part of the path is a plain file, so the system reports an error other than a missing
    // entry.
    QVERIFY(fs.entries(file + QStringLiteral("/sub")).isEmpty());
    // A name of 300 characters is over the 255 bytes that Linux file systems commonly allow, so
    // the lookup fails because of its length.
    QVERIFY(fs.entries(dir.path() + QLatin1Char('/') + QString(300, QLatin1Char('x'))).isEmpty());
}

namespace {

// The listing rules spelt out the long way: the whole listing, then a stat
// of every entry by its full path.
class ReferenceFileSystem : public UnixFileSystem
{
public:
    // The qualified call passes over UnixFileSystem's own version and runs the base class's, while
    // the object underneath remains a UnixFileSystem.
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
    ~EveryKindDir()
    {
        for (const QByteArray& name : badNames()) {
            ::rmdir(name.constData());
        }
    }
    // A stray byte, a letter cut short (at the end and before another), a
    // letter in more bytes than it takes, half of a surrogate pair.
    std::vector<QByteArray> badNames() const
    {
        std::vector<QByteArray> names;
        for (const char* name : {"bad\xff", "cut\xd0", "cut\xd0x", "long\xc0\x80", "half\xed\xa0\x80"}) {
            names.push_back(QFile::encodeName(path()) + '/' + name);
        }
        return names;
    }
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
    for (const QByteArray& name : badNames()) {
        ::mkdir(name.constData(), 0700);
    }
}

} // namespace

void TestFileSystem::subFolderNamesAgreeWithTheFullListing()
{
    EveryKindDir dir;
    UnixFileSystem fs;
    ReferenceFileSystem reference;
    // Both spellings of the folder must give the same names, so that joining a name to a path with
    // a trailing separator is tried as well.
    for (const QString& folder : {dir.path(), dir.path() + QLatin1Char('/')}) {
        QStringList names = fs.subFolderNames(folder);
        // The unsorted call promises no order, so both sides are sorted before they are compared.
        names.sort();
        QStringList expected = reference.subFolderNames(folder);
        expected.sort();
        QCOMPARE(names, expected);
    }
    // Agreement with the reference alone would miss a mistake common to both, so the names are
    // also written out. The plain sort goes by character code: "B" (0x42), "a" (0x61), then the
    // Cyrillic name.
    QStringList names = fs.subFolderNames(dir.path());
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("link to folder"),
                                 QStringLiteral("Ёж")}));
    // The sorted call is compared as returned, and its order puts "a" before "B", unlike the plain
    // sort above.
    QCOMPARE(fs.sortedSubFolderNames(dir.path()),
             (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("link to folder"),
                          QStringLiteral("Ёж")}));
    // A missing folder and a plain file both give an empty list, the same as a folder without
    // sub-folders.
    QVERIFY(fs.subFolderNames(dir.path(QStringLiteral("missing"))).isEmpty());
    QVERIFY(fs.subFolderNames(dir.path(QStringLiteral("C"))).isEmpty());
    QVERIFY(fs.sortedSubFolderNames(dir.path(QStringLiteral("missing"))).isEmpty());
}

void TestFileSystem::subFolderNamesOfALargeFolder_data()
{
    QTest::addColumn<QString>("extra"); // what the thousands of entries beside every kind are
    QTest::addColumn<int>("count");
    QTest::newRow("folders") << "folders" << 6000;
    QTest::newRow("links to folders") << "links" << 6000;
    QTest::newRow("files and hidden folders among folders") << "mixed" << 6000;
    // Enough for a sort by several threads, by the buckets found as it read.
    // Links to a folder are listed as folders, and a file system makes and
    // frees one at a fraction of a folder's cost: tens of thousands of
    // folders would take most of the row's time, and what the row adds to
    // the small ones is their number.
    QTest::newRow("links to folders for a sort by threads") << "many links" << 34000;
}

// A folder read in many pieces, decoded and keyed by several threads: the
// same names as the full listing gives, none lost or doubled at the pieces'
// seams, every kind of entry judged as in a small folder, and sorted as the
// names read are sorted, those alike but for their letter case among them.
void TestFileSystem::subFolderNamesOfALargeFolder()
{
    QFETCH(QString, extra);
    QFETCH(int, count);
    EveryKindDir dir;
    QStringList made;
    // Made in no order: a file system that lists names as they were made
    // lists them so.
    std::vector<int> serials(static_cast<size_t>(count));
    std::iota(serials.begin(), serials.end(), 0);
    std::shuffle(serials.begin(), serials.end(), std::mt19937(2026));
    for (const int i : serials) {
        const QString name =
            QStringLiteral("Проект %1 — ещё одно длинное имя, чтобы чтений было много").arg(i);
        const int kind = extra == QLatin1String("mixed") ? i % 3 : 0;
        if ((extra == QLatin1String("links") && i % 2 == 1) ||
            (extra == QLatin1String("many links") && i % 100 != 0)) {
            QVERIFY(QFile::link(dir.path(QStringLiteral("a")), dir.path(name)));
            made.append(name);
        } else if (kind == 1) {
            dir.writeFile(name);
        } else if (kind == 2) {
            dir.makeDir(QLatin1Char('.') + name);
        } else {
            dir.makeDir(name);
            made.append(name);
            if (i % 100 == 0) {
                dir.makeDir(name.toUpper());
                made.append(name.toUpper());
            }
        }
    }
    UnixFileSystem fs;
    QStringList names = fs.subFolderNames(dir.path());
    names.sort();
    QStringList expected = ReferenceFileSystem().subFolderNames(dir.path());
    expected.sort();
    QCOMPARE(names, expected);
    made += QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("link to folder"),
                        QStringLiteral("Ёж")};
    made.sort();
    QCOMPARE(names, made);
    QStringList sorted = fs.subFolderNames(dir.path());
    NameOrder::sort(&sorted);
    QCOMPARE(fs.sortedSubFolderNames(dir.path()), sorted);

    // Listed again while an earlier listing stays shown: the same names,
    // each also shown given as the shown string, its text shared (not one
    // of another letter case), the others their own.
    QStringList shown;
    for (qsizetype i = 0; i < sorted.size(); i += 2) {
        if (sorted.at(i) != QStringLiteral("Ёж")) {
            shown.append(sorted.at(i));
        }
    }
    shown += QStringList{QStringLiteral("ёж"), QStringLiteral("Нет такой папки")};
    std::reverse(shown.begin(), shown.end());
    QHash<QString, const QChar*> shownText;
    for (const QString& name : std::as_const(shown)) {
        shownText.insert(name, name.constData());
    }
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(dir.path());
    QVERIFY(folder);
    const QStringList sharing = folder->sortedSubFolderNamesSharing(shown);
    QCOMPARE(sharing, sorted);
    qsizetype shared = 0;
    for (const QString& name : sharing) {
        const QChar* text = shownText.value(name, nullptr);
        QVERIFY(name.constData() != nullptr);
        if (text) {
            QVERIFY2(name.constData() == text, qPrintable(name));
            ++shared;
        }
    }
    QCOMPARE(shared, shown.size() - 2);
}

namespace {

// The processors this thread may run on, in order.
std::vector<int> allowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (::sched_getaffinity(0, sizeof(set), &set) != 0) {
        return allowed;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            allowed.push_back(cpu);
        }
    }
    return allowed;
}

int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

void TestFileSystem::largeListingOnOneProcessorStartsNoThread_data()
{
    QTest::addColumn<int>("processors");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("one processor") << 1 << false;
    QTest::newRow("one processor, sorted") << 1 << true;
    // The same listing where it may share the work: it does start threads,
    // so the count above would see one.
    QTest::newRow("two processors") << 2 << false;
    QTest::newRow("two processors, sorted") << 2 << true;
}

// On one processor a thread of its own would only take turns with the one
// that reads: the listing and its sort run on the calling thread. Run in a
// child whose affinity mask allows the processors the row names; its pool's
// threads never expire, so any thread the listing started is still there
// to be counted once it is back.
void TestFileSystem::largeListingOnOneProcessorStartsNoThread()
{
    QFETCH(int, processors);
    QFETCH(bool, sorted);
    const std::vector<int> allowed = allowedProcessors();
    if (int(allowed.size()) < processors) {
        QSKIP("fewer processors allowed than the row needs");
    }
    TestDir dir;
    constexpr int Count = 4000;
    QStringList made;
    for (int i = 0; i < Count; ++i) {
        const QString name =
            QStringLiteral("Проект %1 — ещё одно длинное имя, чтобы чтений было много").arg(Count - i);
        dir.makeDir(name);
        made.append(name);
    }
    made.sort();
    const int result = runInBoundedChild([&] {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int at = 0; at < processors; ++at) {
            CPU_SET(allowed[size_t(at)], &set);
        }
        if (::sched_setaffinity(0, sizeof(set), &set) != 0) {
            return 101;
        }
        Platform::workerPool()->setExpiryTimeout(-1);
        const int before = threadsOfThisProcess();
        UnixFileSystem fs;
        QStringList names = sorted ? fs.sortedSubFolderNames(dir.path()) : fs.subFolderNames(dir.path());
        const int started = threadsOfThisProcess() - before;
        if (sorted) {
            QStringList expected = names;
            NameOrder::sort(&expected);
            if (names != expected) {
                return 102;
            }
        }
        names.sort();
        return names == made ? std::min(started, 100) : 103;
    });
    if (processors == 1) {
        QCOMPARE(result, 0);
    } else {
        QVERIFY2(result > 0 && result <= 100, qPrintable(QString::number(result)));
    }
}

void TestFileSystem::hasSubFolderAgreesWithTheFullListing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("folder") << "B" << true;
    // The lookup ignores letter case even though the file system may not: "b" has to find the
    // folder "B", and the next row asks the same of Cyrillic letters.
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
    // The dot entries are part of every listing of an existing folder and are folders, so they are
    // found although they begin with a dot.
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    // The blank counts as part of the name and is not trimmed to match "B".
    QTest::newRow("trailing blank") << "B " << false;
    // U+FFFD is what an undecodable byte turns into when read. The decoded name leads to no entry
    // on disk, so it must not be found.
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
    // Checked against the written answer for both implementations, so they cannot pass merely by
    // agreeing with each other.
    QCOMPARE(fs.hasSubFolder(dir.path() + QLatin1Char('/'), name), found);
    QCOMPARE(ReferenceFileSystem().hasSubFolder(dir.path() + QLatin1Char('/'), name), found);
    // Even "." is not found when the folder itself is missing, so the dot entries cannot be
    // answered without looking at the disk.
    QVERIFY(!fs.hasSubFolder(dir.path(QStringLiteral("missing")), QStringLiteral(".")));
}

void TestFileSystem::changeStampMovesWithTheEntries()
{
    TestDir dir;
    UnixFileSystem fs;
    const qint64 before = fs.changeStamp(dir.path());
    // -1 is the answer for a path that is not a folder, so a real stamp must differ from it.
    QVERIFY(before != -1);
    // Asking for the stamp must not move it: two calls with no change between them agree.
    QCOMPARE(fs.changeStamp(dir.path()), before);
    QTest::qSleep(20); // past the clock tick of the file system's time stamps
    dir.makeDir(QStringLiteral("new"));
    QVERIFY(fs.changeStamp(dir.path()) != before);
    QCOMPARE(fs.changeStamp(dir.path(QStringLiteral("missing"))), qint64(-1));
    // A plain file has a modification time as well, yet it gets -1 because only folders have a
    // stamp.
    QCOMPARE(fs.changeStamp(dir.writeFile(QStringLiteral("file"))), qint64(-1));
}

void TestFileSystem::isFileAndIsDirectory_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("isFile");
    QTest::addColumn<bool>("isDirectory");
    QTest::newRow("regular file") << "file" << true << false;
    // Hiding works differently for the two questions: a hidden file is not reported as a file,
    // while a hidden folder, two rows down, is still a folder.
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
    // Both questions are put to the same path, so a row also shows that a folder is not taken for
    // a file or the other way round.
    QCOMPARE(fs.isFile(dir.path(relative)), isFile);
    QCOMPARE(fs.isDirectory(dir.path(relative)), isDirectory);
}

void TestFileSystem::linksAndReplaceableNames_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("replaceable");
    QTest::newRow("regular file") << "file" << true;
    // A free name counts as replaceable, since a file can be moved there without destroying
    // anything.
    QTest::newRow("nothing there") << "missing" << true;
    // Renaming a file onto a link replaces the link and leaves its target as it was, so links are
    // refused whatever they point to, even nothing.
    QTest::newRow("link to a file") << "filelink" << false;
    QTest::newRow("dangling link") << "dangling" << false;
    QTest::newRow("link to a folder") << "folderlink" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("fifo") << "fifo" << false;
}

void TestFileSystem::linksAndReplaceableNames()
{
    QFETCH(QString, relative);
    QFETCH(bool, replaceable);
    TestDir dir;
    dir.writeFile(QStringLiteral("file"));
    dir.makeDir(QStringLiteral("folder"));
    QVERIFY(QFile::link(dir.path(QStringLiteral("file")), dir.path(QStringLiteral("filelink"))));
    QVERIFY(QFile::link(dir.path(QStringLiteral("nowhere")), dir.path(QStringLiteral("dangling"))));
    QVERIFY(QFile::link(dir.path(QStringLiteral("folder")), dir.path(QStringLiteral("folderlink"))));
    QVERIFY(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    UnixFileSystem fs;
    QCOMPARE(fs.isReplaceable(dir.path(relative)), replaceable);
}

void TestFileSystem::makeDirectoryMakesExactlyOne()
{
    TestDir dir;
    UnixFileSystem fs;
    QVERIFY(fs.makeDirectory(dir.path(QStringLiteral("one"))));
    // The call reports whether it made the folder, so one that is already there gives false.
    QVERIFY(!fs.makeDirectory(dir.path(QStringLiteral("one"))));
    // Parents are not made on the way: the call fails, and the next check shows that "missing" was
    // not left behind.
    QVERIFY(!fs.makeDirectory(dir.path(QStringLiteral("missing/two"))));
    QVERIFY(!dir.exists(QStringLiteral("missing")));
    QVERIFY(!fs.makeDirectory(QString()));
}

void TestFileSystem::locksBetweenOpens_data()
{
    using M = FileSystem::OpenMode;
    QTest::addColumn<FileSystem::OpenMode>("held");
    QTest::addColumn<FileSystem::OpenMode>("tried");
    QTest::addColumn<bool>("opens");
    QTest::newRow("two readers") << M::ReadShared << M::ReadShared << true;
    QTest::newRow("reader under a writer") << M::WriteExclusive << M::ReadShared << false;
    QTest::newRow("writer under a reader") << M::ReadShared << M::WriteExclusive << false;
    QTest::newRow("two writers") << M::WriteExclusive << M::WriteExclusive << false;
    // ReadExclusive only reads, but it wants the file to itself, so a shared reader is enough to
    // refuse it.
    QTest::newRow("exclusive under a reader") << M::ReadShared << M::ReadExclusive << false;
    // Read takes no lock and so has nothing to wait for, which is why it opens even under an
    // exclusive writer.
    QTest::newRow("unlocked read under a writer") << M::WriteExclusive << M::Read << true;
}

// flock belongs to the open file description, so a second open in this
// process competes exactly as another process would.
void TestFileSystem::locksBetweenOpens()
{
    QFETCH(FileSystem::OpenMode, held);
    QFETCH(FileSystem::OpenMode, tried);
    QFETCH(bool, opens);
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr"), "data");
    UnixFileSystem fs;
    // Rows that must be refused wait out this limit before open gives up, so it is kept short.
    fs.setLockWait(50);
    std::unique_ptr<FileHandle> first = fs.open(path, held);
    QVERIFY(first);
    // The handle is a temporary and is closed at the end of this statement, so a successful second
    // open leaves no lock for the checks below.
    QCOMPARE(bool(fs.open(path, tried)), opens);
    first.reset();
    // With the first handle gone the same mode opens in every row, which shows that a refusal
    // above came from the lock and not from the path or the mode.
    QVERIFY(fs.open(path, tried));
}

void TestFileSystem::exclusiveWriteDoesNotCutFileHeldElsewhere()
{
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr.tmp"), "kept");
    UnixFileSystem fs;
    fs.setLockWait(50);
    std::unique_ptr<FileHandle> held = fs.open(path, FileSystem::OpenMode::ReadExclusive);
    // Opening for writing empties a file, and that may happen only after the lock is won. Cutting
    // it during the open itself would destroy the content even though the call then fails.
    QVERIFY(!fs.open(path, FileSystem::OpenMode::WriteExclusive));
    QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), QByteArray("kept"));
}

void TestFileSystem::writesMakeAFreshFile_data()
{
    using M = FileSystem::OpenMode;
    QTest::addColumn<QString>("before"); // what is at the temporary's name
    QTest::addColumn<FileSystem::OpenMode>("mode");
    QTest::addColumn<bool>("opens");
    for (const auto& [name, mode] :
         {std::pair{"write", M::Write}, std::pair{"exclusive write", M::WriteExclusive},
          std::pair{"own exclusive write", M::WriteOwnExclusive}}) {
        const bool exclusive = mode != M::Write;
        QTest::addRow("nothing, %s", name) << "nothing" << mode << true;
        QTest::addRow("a longer leftover, %s", name) << "leftover" << mode << exclusive;
        QTest::addRow("another name of descr, %s", name) << "hard link" << mode << exclusive;
        // Another user's: a leftover in a shared folder, none of the user's own settings.
        QTest::addRow("another user's leftover, %s", name)
            << "foreign" << mode << (mode == M::WriteExclusive);
    }
}

// A writer makes a file of its own and never cuts one that is there: a
// leftover that is another name of descr (a hard link) keeps descr whole,
// and nothing asks for a length where the file system cannot set one.
void TestFileSystem::writesMakeAFreshFile()
{
    QFETCH(QString, before);
    QFETCH(FileSystem::OpenMode, mode);
    QFETCH(bool, opens);
    TestDir dir;
    const QByteArray description("the project's description");
    const QString descr = dir.writeFile(QStringLiteral("descr"), description);
    const QString temp = dir.path(QStringLiteral("descr.tmp"));
    if (before == QLatin1String("leftover") || before == QLatin1String("foreign")) {
        dir.writeFile(QStringLiteral("descr.tmp"), "the longer leftover of a crashed save");
        if (before == QLatin1String("foreign")) {
            constexpr uid_t nobody = 65534;
            QVERIFY(::geteuid() != nobody);
            QVERIFY(::chown(QFile::encodeName(temp).constData(), nobody, nobody) == 0);
        }
    } else if (before == QLatin1String("hard link")) {
        QVERIFY(::link(QFile::encodeName(descr).constData(), QFile::encodeName(temp).constData()) == 0);
    }
    const QByteArray leftover =
        dir.exists(QStringLiteral("descr.tmp")) ? dir.readFile(QStringLiteral("descr.tmp")) : QByteArray();
    // A reader that still has the leftover open (no lock) keeps it whole:
    // what the writer got is another file.
    const int reader = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
    const auto readerSees = [reader] {
        char buffer[256];
        const ssize_t n = reader < 0 ? 0 : ::pread(reader, buffer, sizeof buffer, 0);
        return QByteArray(buffer, n < 0 ? 0 : qsizetype(n));
    };
    FaultyFileSystem fs;
    fs.setLockWait(50);
    fs.failOn(FaultyFileSystem::Op::Truncate, QString());
    std::unique_ptr<FileHandle> file = fs.open(temp, mode);
    QCOMPARE(bool(file), opens);
    if (opens) {
        QVERIFY(file->write("new"));
        QVERIFY(file->close());
        QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), QByteArray("new"));
    } else {
        QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), leftover);
    }
    QCOMPARE(readerSees(), leftover);
    if (reader >= 0) {
        ::close(reader);
    }
    QCOMPARE(dir.readFile(QStringLiteral("descr")), description);
}

void TestFileSystem::readStopsAtItsBound_data()
{
    QTest::addColumn<qint64>("holes"); // the file's length, holes after its six bytes; 0 for none
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("next"); // a read of four bytes after it
    constexpr qint64 huge = 1500LL * 1024 * 1024;
    QTest::newRow("nothing asked") << huge << qint64(0) << QByteArray() << QByteArray("abcd");
    QTest::newRow("part of the data") << huge << qint64(3) << QByteArray("abc") << QByteArray("def\0", 4);
    QTest::newRow("the data, 1.5 GB of holes after it")
        << huge << qint64(6) << QByteArray("abcdef") << QByteArray(4, '\0');
    QTest::newRow("exactly the file") << qint64(0) << qint64(6) << QByteArray("abcdef") << QByteArray();
    QTest::newRow("more than the file") << qint64(0) << qint64(7) << QByteArray("abcdef") << QByteArray();
}

// A bounded read takes no byte past its bound, however long the file (a
// sparse one costs no disk): the next read starts right after it.
void TestFileSystem::readStopsAtItsBound()
{
    QFETCH(qint64, holes);
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, next);
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr"), "abcdef");
    if (holes > 0) {
        QVERIFY(::truncate(QFile::encodeName(path).constData(), off_t(holes)) == 0);
    }
    UnixFileSystem fs;
    std::unique_ptr<FileHandle> file = fs.open(path, FileSystem::OpenMode::ReadShared);
    QVERIFY(file);
    bool ok = false;
    QCOMPARE(file->read(maxBytes, &ok), first);
    QVERIFY(ok);
    QCOMPARE(file->read(4, &ok), next);
    QVERIFY(ok);
}

namespace {

// A child process that holds an exclusive flock on path, tells the parent
// through the returned descriptor, and lets go after holdMs; with renameTo
// set it first renames the file there, as a finishing save does.
pid_t holdLockInChild(const QString& path, int holdMs, const QString& renameTo, int* readyFd)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return -1;
    }
    // A fork copies unwritten stdio buffers, so they are emptied first to keep the child from
    // holding a second copy of pending output.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        ::close(pipeFds[0]);
        // Opened again after the fork, so the lock belongs to the child's own open file and ends
        // when the child exits.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
            ::_exit(1);
        }
        // The byte is sent only once the lock is held. If the child fails earlier it exits without
        // writing, and the parent sees the pipe close instead.
        if (::write(pipeFds[1], "x", 1) != 1) {
            ::_exit(1);
        }
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        // The rename happens while the lock is still held, so a waiting opener gets the lock only
        // after the name has moved. The exit below is what releases it.
        if (!renameTo.isEmpty()) {
            ::rename(QFile::encodeName(path).constData(), QFile::encodeName(renameTo).constData());
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    *readyFd = pipeFds[0];
    // The caller now owns the read end and must pass it to waitReady, which closes it. The
    // parent's write end is closed above, as otherwise a child that failed would leave the read
    // waiting for ever.
    return pid;
}

bool waitReady(int fd)
{
    char c = 0;
    // Blocks until the child writes or exits. One byte means the lock is held, while zero bytes
    // means the pipe closed without the signal.
    const bool ok = ::read(fd, &c, 1) == 1;
    ::close(fd);
    return ok;
}

int waitChild(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal, such as its own alarm, has no exit code and gives -1, which
    // cannot be mistaken for the 0 of a normal end.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void TestFileSystem::lockHeldBrieflyIsWaitedFor()
{
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr"), "data");
    int ready = -1;
    const pid_t child = holdLockInChild(path, 200, QString(), &ready);
    QVERIFY(child > 0);
    QVERIFY(waitReady(ready));
    UnixFileSystem fs;
    // A save holds its lock for a moment: a reader waits instead of failing.
    std::unique_ptr<FileHandle> file = fs.open(path, FileSystem::OpenMode::ReadShared);
    QVERIFY(file);
    QCOMPARE(file->read(64), QByteArray("data"));
    QCOMPARE(waitChild(child), 0);
}

void TestFileSystem::temporaryRenamedAwayWhileWaitingIsNotReused()
{
    TestDir dir;
    const QString temp = dir.writeFile(QStringLiteral("descr.tmp"), "first save");
    const QString descr = dir.path(QStringLiteral("descr"));
    int ready = -1;
    // The child locks descr.tmp, holds it for 200 milliseconds, then renames it to descr and
    // exits, as another save would when it finishes.
    const pid_t child = holdLockInChild(temp, 200, descr, &ready);
    QVERIFY(child > 0);
    QVERIFY(waitReady(ready));
    UnixFileSystem fs;
    // Opened while the other save still holds it; once it lets go, the file
    // is descr and must be left whole.
    std::unique_ptr<FileHandle> file = fs.open(temp, FileSystem::OpenMode::WriteExclusive);
    // An open file follows its content and not its name: the one waited for is descr by the time
    // the lock is free. The open has to notice that and use a new descr.tmp, or the text written
    // next would land in the finished save.
    QVERIFY(file);
    QVERIFY(file->write("second save"));
    QVERIFY(file->close());
    QCOMPARE(waitChild(child), 0);
    // Both saves must survive, each under its own name: the first as descr and the second in a
    // separate temporary file.
    QCOMPARE(dir.readFile(QStringLiteral("descr")), QByteArray("first save"));
    QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), QByteArray("second save"));
}

void TestFileSystem::filesWithoutLocksOpenUnlocked_data()
{
    QTest::addColumn<FileSystem::OpenMode>("mode");
    QTest::newRow("shared read") << FileSystem::OpenMode::ReadShared;
    QTest::newRow("exclusive read") << FileSystem::OpenMode::ReadExclusive;
    QTest::newRow("exclusive write") << FileSystem::OpenMode::WriteExclusive;
}

// Some network and FUSE mounts refuse every lock: the file is then used
// without one, while a lock that is merely held elsewhere still fails.
void TestFileSystem::filesWithoutLocksOpenUnlocked()
{
    QFETCH(FileSystem::OpenMode, mode);
    TestDir dir;
    const QString path = dir.writeFile(QStringLiteral("descr"), "data");
    FaultyFileSystem fs;
    fs.setLockWait(50);
    fs.failOn(FaultyFileSystem::Op::LockUnsupported, QStringLiteral("/descr"));
    // Opened twice in a row, since each handle is closed at the end of its statement and the
    // second open must work as the first did.
    QVERIFY(fs.open(path, mode));
    QVERIFY(fs.open(path, mode));
    fs.clearFaults();
    // An exclusive write above may have emptied the file, so its content is put back before the
    // check that a refused open leaves it alone.
    dir.writeFile(QStringLiteral("descr"), "data");
    // A busy lock is a different answer from an unsupported one: here someone does hold the file,
    // so going on without a lock would be wrong.
    fs.failOn(FaultyFileSystem::Op::LockBusy, QStringLiteral("/descr"));
    QVERIFY(!fs.open(path, mode));
    QCOMPARE(dir.readFile(QStringLiteral("descr")), QByteArray("data"));
}

void TestFileSystem::specialFilesNeverBlock_data()
{
    using M = FileSystem::OpenMode;
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FileSystem::OpenMode>("mode");
    QTest::addColumn<bool>("opens");
    for (const auto& [name, mode] :
         {std::pair{"read", M::Read}, std::pair{"shared read", M::ReadShared}, std::pair{"write", M::Write},
          std::pair{"exclusive write", M::WriteExclusive}}) {
        const bool writing = mode == M::Write || mode == M::WriteExclusive;
        QTest::addRow("fifo, %s", name) << "fifo" << mode << false;
        QTest::addRow("dangling link, %s", name) << "dangling" << mode << false;
        QTest::addRow("link to a file, %s", name) << "filelink" << mode << !writing;
        QTest::addRow("folder, %s", name) << "folder" << mode << false;
        // A plain write makes a new file only; the exclusive one takes the
        // place of a file that nobody holds.
        QTest::addRow("regular file, %s", name) << "file" << mode << (mode != M::Write);
    }
}

// Run in a child that an alarm ends: an open that blocks fails the test
// instead of hanging it.
void TestFileSystem::specialFilesNeverBlock()
{
    QFETCH(QString, kind);
    QFETCH(FileSystem::OpenMode, mode);
    QFETCH(bool, opens);
    TestDir dir;
    dir.writeFile(QStringLiteral("target"), "target");
    dir.writeFile(QStringLiteral("file"), "file");
    dir.makeDir(QStringLiteral("folder"));
    QVERIFY(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.path(QStringLiteral("nowhere")), dir.path(QStringLiteral("dangling"))));
    QVERIFY(QFile::link(dir.path(QStringLiteral("target")), dir.path(QStringLiteral("filelink"))));
    // The kind is also the name of the entry made above, so each row picks its path directly.
    const QString path = dir.path(kind);
    // The handle cannot come back from the child, so the result is reduced to a number: 1 for
    // opened and 0 for refused.
    const int result = runInBoundedChild([&] {
        UnixFileSystem fs;
        return fs.open(path, mode) ? 1 : 0;
    });
    QCOMPARE(result, opens ? 1 : 0);
    // Nothing was written through a link.
    QVERIFY(!dir.exists(QStringLiteral("nowhere")));
    // The target keeps its content in the writing rows too, so refusing the link must come before
    // anything is cut.
    QCOMPARE(dir.readFile(QStringLiteral("target")), QByteArray("target"));
}

void TestFileSystem::replaceFileSwapsContent()
{
    TestDir dir;
    const QString from = dir.writeFile(QStringLiteral("descr.tmp"), "new");
    const QString to = dir.writeFile(QStringLiteral("descr"), "old");
    UnixFileSystem fs;
    // The destination exists already, so this is a replacement in one call and not a move to a
    // free name. Afterwards the source name must be gone.
    QVERIFY(fs.replaceFile(from, to));
    QCOMPARE(dir.readFile(QStringLiteral("descr")), QByteArray("new"));
    QVERIFY(!dir.exists(QStringLiteral("descr.tmp")));
}

void TestFileSystem::entryExistsForAnyKind_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("regular file") << "file" << true;
    // Hidden names count here, unlike in the listings and in isFile.
    QTest::newRow("hidden file") << ".~lock.orla.xls#" << true;
    QTest::newRow("file of a lock-like name") << "~$orla.xls" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("link to a file") << "filelink" << true;
    // The question is about the entry itself and not its target, so a link to nothing still
    // exists.
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("below a file") << "file/inner" << false;
    // Names are matched exactly here, while hasSubFolder ignores letter case. The row therefore
    // needs a case-sensitive file system.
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
    // Only the answer is compared. The call tells nothing about the kind of entry, which is why a
    // folder, a FIFO and a link share one expected value.
    QCOMPARE(fs.entryExists(dir.path(relative)), exists);
}

void TestFileSystem::pathWithNulNamesNothing_data()
{
    QTest::addColumn<QString>("operation");
    // These words select the branch in the test and must match its strings exactly.
    for (const char* op : {"entries", "isDirectory", "isFile", "pathExists", "entryExists", "makeDirectory",
                           "removeFile", "removeUnheldFile", "replaceFile from", "replaceFile to",
                           "open Read", "open Write", "openFolder"}) {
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
    // As a C string this ends at the NUL and reads as the existing "folder", while the whole
    // QString names nothing. The other paths are built in the same way.
    const QString folder = dir.path(QStringLiteral("folder")) + nul + QStringLiteral("x");
    const QString empty = dir.path(QStringLiteral("empty")) + nul + QStringLiteral("x");
    const QString file = dir.path(QStringLiteral("folder/file")) + nul + QStringLiteral("x");
    // Nothing is called "fresh", so a path cut at the NUL would let a folder or file be made
    // there, which the check at the end would find.
    const QString fresh = dir.path(QStringLiteral("fresh")) + nul + QStringLiteral("x");
    const QString source = dir.path(QStringLiteral("source"));
    UnixFileSystem fs;
    // Starts as a failure, so a row whose operation matches no branch below fails instead of
    // passing untested.
    bool result = true;
    if (operation == QLatin1String("entries")) {
        result = !fs.entries(folder).isEmpty();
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
    } else if (operation == QLatin1String("removeFile")) {
        result = fs.removeFile(file);
    } else if (operation == QLatin1String("removeUnheldFile")) {
        result = fs.removeUnheldFile(file);
    } else if (operation == QLatin1String("openFolder")) {
        // A folder with content and an empty one are both tried, so success with either counts as
        // a failure.
        result = fs.openFolder(folder) != nullptr || fs.openFolder(empty) != nullptr;
    } else if (operation == QLatin1String("replaceFile from")) {
        // The bad path is the source here and the destination in the next branch. Cut short,
        // either call would overwrite one file with the other, and the contents compared at the
        // end would differ.
        result = fs.replaceFile(file, source);
    } else if (operation == QLatin1String("replaceFile to")) {
        result = fs.replaceFile(source, file);
    } else if (operation == QLatin1String("open Read")) {
        result = fs.open(file, FileSystem::OpenMode::Read) != nullptr;
    } else if (operation == QLatin1String("open Write")) {
        // Two kinds of harm are tried: writing to an existing file, which could empty it, and an
        // exclusive write to a free name, which could create it.
        result = fs.open(file, FileSystem::OpenMode::Write) != nullptr ||
                 fs.open(fresh, FileSystem::OpenMode::WriteExclusive) != nullptr;
    }
    QVERIFY(!result);
    // Nothing made, removed, moved or cut.
    QVERIFY(!dir.exists(QStringLiteral("fresh")));
    QVERIFY(!dir.exists(QStringLiteral("copy")));
    QVERIFY(dir.exists(QStringLiteral("empty")));
    // A false result is not enough, since an operation could do its damage and then report
    // failure, so the entries themselves are checked.
    QCOMPARE(dir.readFile(QStringLiteral("folder/file")), QByteArray("content"));
    QCOMPARE(dir.readFile(QStringLiteral("source")), QByteArray("source"));
}

// Supplies a main with a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
