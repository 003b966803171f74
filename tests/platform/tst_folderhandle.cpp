/*
 * Exercises FolderHandle on real temporary folders: copying, moving, listing, opening and removing
 * entries, then checking the result on disk with lstat, lseek and pread as well as by what the
 * handle returns. Most tests build their entries with makeEntry, open the folders through
 * UnixFileSystem, or through FaultyFileSystem where a failure has to be forced, and compare what
 * the folders hold afterwards. Operations that could block on a FIFO run inside runInBoundedChild,
 * which hands back an int, so their results travel as enum values or small codes and the disk is
 * checked later in the parent. Entries outside the folder under test show whether a link was
 * followed.
 */
#include "BoundedChild.h"
#include "FaultyFileSystem.h"
#include "TestDir.h"
#include <platform/FileHandle.h>
#include <platform/FolderHandle.h>
#include <platform/unix/UnixFileSystem.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

// Needed because EntryKind is used as a column type below: QTest keeps table values by meta-type,
// so the enum must be declared to it before the first addColumn or QFETCH that names it.
Q_DECLARE_METATYPE(FolderHandle::EntryKind)

// A held folder of the real file system: names as raw bytes, nothing at a
// name ever followed, copies that keep holes and skip what is no file, and
// a folder that stays the one opened whatever is put at its path later.
class TestFolderHandle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is not run
    // as a test itself; it fills the table for the slot it is named after, which then runs once
    // per row. A test without such a partner runs once.
    void copyKeepsDataAndHoles_data();
    void copyKeepsDataAndHoles();
    void copySkipsWhatIsNoRegularFile_data();
    void copySkipsWhatIsNoRegularFile();
    void linkedCopyTakesOnlyARegularFile_data();
    void linkedCopyTakesOnlyARegularFile();
    void copyKeepsPermissionBits_data();
    void copyKeepsPermissionBits();
    void copyNeverTouchesATakenName_data();
    void copyNeverTouchesATakenName();
    void copyStoppedByProgressLeavesNothing_data();
    void copyStoppedByProgressLeavesNothing();
    void freeSpaceNotReportedIsUnknown();
    void moveNeverReplaces_data();
    void moveNeverReplaces();
    void moveBetweenTwoHandles();
    void entriesGiveRawNames();
    void entryKindNeverFollowsALink_data();
    void entryKindNeverFollowsALink();
    void openFolderFollowsALinkOnlyWhenAsked();
    void projectFolderOpensOnlyAFileOfThatFolder_data();
    void projectFolderOpensOnlyAFileOfThatFolder();
    void removeUnheldFileTakesOnlyLeftovers_data();
    void removeUnheldFileTakesOnlyLeftovers();
    void handleStaysWithItsFolderAfterThePathIsSwapped();
};

namespace {

// 1048576, kept in 64 bits so that offsets and sizes built from it are computed in 64 bits as
// well.
constexpr qint64 MiB = 1024 * 1024;
// Not valid UTF-8: "Проект.txt" as a Windows machine names it.
const QByteArray kCp1251Name("\xCF\xF0\xEE\xE5\xEA\xF2.txt");

// Callers take constData() of the returned temporary inside one call expression. A pointer stored
// beyond that expression would dangle.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Describes the entry itself, so a link is reported as a link. On failure everything is zero,
// which means a missing entry has inode 0 and mode 0 and differs from values taken while it was
// there; two missing entries compare equal, though.
struct stat lstatOf(const QByteArray& path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0) {
        st = {};
    }
    return st;
}

// Only ENOENT counts as absent. Another failure, such as a parent folder that may not be searched,
// gives false, so it cannot pass for a successful removal. The && also ensures errno is read only
// after lstat failed.
bool isAbsent(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

// Every entry of the folder, hidden and special ones included.
QStringList everything(const QString& folder)
{
    // The System flag is what brings in FIFOs, sockets and dangling links, the very entries these
    // tests must not overlook. A folder that does not exist gives an empty list too, the same as
    // an empty one.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Sorts by character code, so capitals come before small letters and a leading dot before
    // both: "Q" precedes "orla.xls". The expected lists in the tests are written in this order.
    names.sort();
    return names;
}

// Owns one descriptor and closes it at the end of the scope, also when a failed QVERIFY or
// QCOMPARE returns early. A negative number from a failed open is accepted and left alone. Copying
// is forbidden because two owners would close the same number twice, possibly hitting a descriptor
// opened in between.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Removes an entry whose name the temporary folder's clean-up cannot form.
class RawEntry
{
public:
    explicit RawEntry(const QByteArray& path) : m_path(path) {}
    // The result is ignored on purpose: when entriesGiveRawNames passes, the file has already been
    // removed through the handle and there is nothing left to unlink.
    ~RawEntry() { ::unlink(m_path.constData()); }
    RawEntry(const RawEntry&) = delete;
    RawEntry& operator=(const RawEntry&) = delete;
    const QByteArray& path() const { return m_path; }

private:
    QByteArray m_path;
};

// Leaves a socket entry behind with nobody listening on it; for these tests only the kind of the
// entry matters.
bool makeSocket(const QString& path)
{
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array, 108 bytes on Linux. qstrncpy cuts a longer path and still
    // ends it with a NUL, so the entry lands at the wanted name only if the whole path fits with
    // its terminator.
    qstrncpy(addr.sun_path, native(path).constData(), sizeof addr.sun_path);
    // It is bind that creates the entry in the file system; it fails if the name is already taken.
    const bool bound = sock >= 0 && ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // Closing the descriptor does not remove the entry, which stays until it is unlinked.
    if (sock >= 0) {
        ::close(sock);
    }
    return bound;
}

// Puts an entry of the named kind at path: "file" (holding content),
// "folder" (holding a file when content is given), "link" (to target),
// "fifo", "socket" or "device" (one that reads as empty).
bool makeEntry(const QString& path, const QString& kind, const QString& target = QString(),
               const QByteArray& content = QByteArray())
{
    // Empty content still makes a file: the write then returns 0, equal to the size. The
    // destructor closes the file before the caller goes on, so the bytes are there for whoever
    // opens it next.
    if (kind == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    if (kind == QLatin1String("folder")) {
        if (!QDir().mkdir(path)) {
            return false;
        }
        // The call goes back into makeEntry for one plain file, so "folder" with content "taken"
        // at path Q yields Q/inner holding "taken". Without content the folder stays empty, which
        // moveNeverReplaces depends on.
        return content.isEmpty() ||
               makeEntry(path + QStringLiteral("/inner"), QStringLiteral("file"), QString(), content);
    }
    if (kind == QLatin1String("link")) {
        // The target comes first and the link's own path second. The target need not exist, which
        // is how the dangling links are made.
        return QFile::link(target, path);
    }
    if (kind == QLatin1String("fifo")) {
        return ::mkfifo(native(path).constData(), 0600) == 0;
    }
    if (kind == QLatin1String("socket")) {
        return makeSocket(path);
    }
    if (kind == QLatin1String("device")) {
        // Making a device node usually takes special privileges, so a false result here is
        // expected on ordinary accounts and callers have to allow for it.
        return ::mknod(native(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    }
    // An unknown kind is a failure, and so is an empty one; linkedCopyTakesOnlyARegularFile
    // therefore skips the call when its row wants no entry.
    return false;
}

// Reads at a fixed offset without moving the descriptor's position. The result is cut to what was
// really read, so asking for 2 bytes at the last byte of a file gives 1. An error and a read past
// the end both give an empty array.
QByteArray bytesAt(int fd, off_t offset, qint64 length)
{
    QByteArray bytes(length, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), size_t(length), offset);
    bytes.resize(n < 0 ? 0 : n);
    return bytes;
}

// The regions of data the file system keeps for the file, holes left out.
QList<QPair<off_t, off_t>> dataRegions(int fd, off_t size)
{
    QList<QPair<off_t, off_t>> regions;
    off_t offset = 0;
    while (offset < size) {
        // Finds the first data at or after offset. When only a hole is left up to the end of the
        // file, lseek fails with ENXIO and the loop ends, so a file that is one hole gives no
        // regions.
        const off_t data = ::lseek(fd, offset, SEEK_DATA);
        if (data < 0) {
            break;
        }
        // The end of a file counts as a hole, so data running to the end gives the file size here.
        // The hole lies beyond the data it follows, so offset moves forward on every pass and the
        // loop ends.
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        regions.append({data, hole});
        offset = hole;
    }
    return regions;
}

} // namespace

void TestFolderHandle::copyKeepsDataAndHoles_data()
{
    // The place of each small piece of data. The piece at index i is "data-i", so every piece is 6
    // bytes long and a swap of two pieces would be noticed.
    QTest::addColumn<QList<qint64>>("offsets");
    QTest::addColumn<bool>("lengthSettable"); // false: ftruncate fails, as on some FUSE mounts
    QTest::newRow("data first and in the middle, hole at the end")
        << QList<qint64>{0, 512 * MiB + 100} << true;
    // The second piece is the 6 bytes "data-1", so written at 1024 MiB - 6 it ends exactly at the
    // file size. This is the row in which the last byte is data and the check for a hole at the
    // end does not apply.
    QTest::newRow("hole first, data at the very end") << QList<qint64>{700 * MiB, 1024 * MiB - 6} << true;
    QTest::newRow("hole at the end, no length can be set") << QList<qint64>{0, 512 * MiB + 100} << false;
    // With no offsets the write loop does nothing and the source stays one hole from start to end,
    // so the copy gets no data from which its length could follow.
    QTest::newRow("nothing but a hole, no length can be set") << QList<qint64>{} << false;
}

// A gigabyte of holes with two small pieces of data: the copy must hold the
// same bytes at the same offsets and take no more disk than the original;
// where the file system can set its length, the hole at its end stays one.
void TestFolderHandle::copyKeepsDataAndHoles()
{
    QFETCH(QList<qint64>, offsets);
    QFETCH(bool, lengthSettable);
    constexpr qint64 size = 1024 * MiB;
    // Tiny beside the 1024 MiB length: a copy that wrote the holes out as zeros would take about a
    // thousand times as much. The same limit first decides whether the source itself came out
    // sparse.
    constexpr qint64 sparseLimit = MiB; // two pieces of data take a few blocks
    const auto payload = [](qsizetype i) {
        return QByteArray("data-") + QByteArray::number(i);
    };
    TestDir dir;
    dir.makeDir(QStringLiteral("from"));
    dir.makeDir(QStringLiteral("to"));
    {
        // Kept in a block of its own so that the descriptor is closed before the copy opens the
        // file. O_EXCL makes sure the file is new.
        Descriptor out(::open(native(dir.path(QStringLiteral("from/orla.xls"))).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        QVERIFY(out.get() >= 0);
        // The length is set first, which leaves the whole file a hole; the writes after it then
        // fill in only the blocks they touch and never make the file longer.
        QVERIFY(::ftruncate(out.get(), size) == 0);
        for (qsizetype i = 0; i < offsets.size(); ++i) {
            const QByteArray bytes = payload(i);
            QCOMPARE(::pwrite(out.get(), bytes.constData(), size_t(bytes.size()), offsets[i]),
                     ssize_t(bytes.size()));
        }
    }
    // st_blocks counts units of 512 bytes whatever block size the file system uses. If the source
    // already takes more than the limit, the demand on the copy further down would mean nothing,
    // so the test is skipped rather than failed.
    if (lstatOf(native(dir.path(QStringLiteral("from/orla.xls")))).st_blocks * 512 > sparseLimit) {
        QSKIP("the file system of the temporary folder keeps no holes");
    }

    FaultyFileSystem fs;
    if (!lengthSettable) {
        // Set before the copy starts, so the copy has to reach the full length without ftruncate.
        // The source was given its length directly by the system call and is not affected.
        fs.failOn(FaultyFileSystem::Op::Truncate, QString());
    }
    const std::unique_ptr<FolderHandle> from = fs.openFolder(dir.path(QStringLiteral("from")));
    const std::unique_ptr<FolderHandle> to = fs.openFolder(dir.path(QStringLiteral("to")));
    QVERIFY(from && to);
    QCOMPARE(to->copyFileFrom(*from, "orla.xls", {}), FolderHandle::CopyResult::Copied);

    const struct stat copy = lstatOf(native(dir.path(QStringLiteral("to/orla.xls"))));
    // Checked apart from the bytes: a copy that dropped the hole at the end would hold all the
    // data and still be too short.
    QCOMPARE(qint64(copy.st_size), size);
    QVERIFY2(qint64(copy.st_blocks) * 512 <= sparseLimit,
             qPrintable(QStringLiteral("the copy takes %1 bytes on disk").arg(qint64(copy.st_blocks) * 512)));
    Descriptor source(::open(native(dir.path(QStringLiteral("from/orla.xls"))).constData(), O_RDONLY));
    Descriptor target(::open(native(dir.path(QStringLiteral("to/orla.xls"))).constData(), O_RDONLY));
    QVERIFY(source.get() >= 0 && target.get() >= 0);
    for (qsizetype i = 0; i < offsets.size(); ++i) {
        QCOMPARE(bytesAt(target.get(), offsets[i], payload(i).size()), payload(i));
    }
    // Seeking data from the last byte fails when that byte lies in a hole. The source is asked
    // instead of assuming it from the row, because the file system decides in what size of blocks
    // it keeps data.
    const bool endsInAHole = ::lseek(source.get(), size - 1, SEEK_DATA) < 0;
    if (lengthSettable && endsInAHole) {
        // ENXIO is the answer for "no data from here to the end"; another error would mean that
        // the seek itself did not work.
        QVERIFY(::lseek(target.get(), size - 1, SEEK_DATA) < 0 && errno == ENXIO);
    }
    // One byte exists at this offset but two are asked for, so a copy that ran past the size would
    // return two bytes and differ.
    QCOMPARE(bytesAt(target.get(), size - 1, 2), bytesAt(source.get(), size - 1, 2));
    // Whatever either file keeps as data reads the same in the other; all
    // the rest is a hole in both, which reads as zeros.
    const QList<QPair<off_t, off_t>> regions =
        dataRegions(source.get(), size) + dataRegions(target.get(), size);
    // Guards against a loop that compares nothing. A source that is one hole adds no region, so in
    // that row the check passes only if the copy itself keeps some data.
    QVERIFY(!regions.isEmpty());
    // Regions of both files are walked on purpose: those of the source show bytes lost in the
    // copy, those of the copy show bytes written where the source has a hole.
    for (const auto& [begin, end] : regions) {
        QCOMPARE(bytesAt(target.get(), begin, end - begin), bytesAt(source.get(), begin, end - begin));
    }
}

void TestFolderHandle::copySkipsWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    // Matters only for links. For the other kinds it is false and the target path it selects is
    // ignored by makeEntry.
    QTest::addColumn<bool>("toOutside"); // a link to a file outside the folder
    QTest::newRow("link to an outside file") << "link" << true;
    QTest::newRow("dangling link") << "link" << false;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("socket") << "socket" << false;
    QTest::newRow("device") << "device" << false;
    QTest::newRow("sub-folder") << "folder" << false;
}

// Run in a child that an alarm ends: a copy that opened a FIFO for reading
// would wait for a writer for good.
void TestFolderHandle::copySkipsWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, toOutside);
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("secret"), "secret");
    dir.makeDir(QStringLiteral("from"));
    dir.makeDir(QStringLiteral("to"));
    const QString target = outside.path(toOutside ? QStringLiteral("secret") : QStringLiteral("gone"));
    // The last argument gives the sub-folder a file, so the "sub-folder" row has something in it
    // that a copy could wrongly take along. The other kinds in this table ignore it.
    if (!makeEntry(dir.path(QStringLiteral("from/orla.xls")), kind, target, "inner")) {
        // Only a device may be impossible to make here; for any other kind a failure to build the
        // entry is an error of the test and not a reason to skip it.
        QVERIFY2(kind == QLatin1String("device"), "the entry could not be made");
        QSKIP("no device files can be made here");
    }
    const QString fromPath = dir.path(QStringLiteral("from"));
    const QString toPath = dir.path(QStringLiteral("to"));
    const int result = runInBoundedChild([&] {
        UnixFileSystem fs;
        const std::unique_ptr<FolderHandle> from = fs.openFolder(fromPath);
        const std::unique_ptr<FolderHandle> to = fs.openFolder(toPath);
        // The outcome has to leave the child as an int, hence the cast. 255 reports a folder that
        // did not open, so that trouble in the set-up is not taken for a copy result.
        return from && to ? int(to->copyFileFrom(*from, "orla.xls", {})) : 255;
    });
    QCOMPARE(result, int(FolderHandle::CopyResult::Skipped));
    // Being skipped must leave no trace: no empty file, and no link made in place of the one in
    // the source.
    QCOMPARE(everything(toPath), QStringList());
    QCOMPARE(outside.readFile(QStringLiteral("secret")), QByteArray("secret"));
    QVERIFY(!outside.exists(QStringLiteral("gone")));
}

void TestFolderHandle::linkedCopyTakesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("kind");    // at the name in the source
    QTest::addColumn<QString>("leadsTo"); // for a link: the kind of what it leads to, "" nothing
    // An int and not the enum, since it is compared with what the child returns.
    QTest::addColumn<int>("result");
    using R = FolderHandle::CopyResult;
    QTest::newRow("regular file") << "file"
                                  << "" << int(R::Copied);
    QTest::newRow("link to a file") << "link"
                                    << "file" << int(R::Copied);
    QTest::newRow("link to a link to a file") << "link"
                                              << "link" << int(R::Copied);
    // Differs from copyFileFrom, for which a dangling link is Skipped: here the link's content was
    // wanted, so not getting it is a failure.
    QTest::newRow("dangling link") << "link"
                                   << "" << int(R::Failed);
    QTest::newRow("link to a folder") << "link"
                                      << "folder" << int(R::Failed);
    QTest::newRow("link to a FIFO") << "link"
                                    << "fifo" << int(R::Failed);
    QTest::newRow("FIFO") << "fifo"
                          << "" << int(R::Failed);
    // No entry is made at all for this row. A name that has vanished is Skipped, while a link that
    // is still there but leads nowhere is Failed.
    QTest::newRow("gone since the listing") << ""
                                            << "" << int(R::Skipped);
}

// Through a link the copy takes the bytes of a regular file, and anything
// else fails it rather than leaving the file out. Run in a child that an
// alarm ends: a copy that read a FIFO would wait for a writer for good.
void TestFolderHandle::linkedCopyTakesOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, leadsTo);
    QFETCH(int, result);
    TestDir dir;
    TestDir outside;
    dir.makeDir(QStringLiteral("from"));
    dir.makeDir(QStringLiteral("to"));
    const QString target = outside.path(QStringLiteral("target"));
    // Builds a chain of two links: orla.xls leads to target, which leads to file with the bytes
    // "workbook". The copy has to follow both steps.
    if (leadsTo == QLatin1String("link")) {
        QVERIFY(
            makeEntry(outside.path(QStringLiteral("file")), QStringLiteral("file"), QString(), "workbook"));
        QVERIFY(makeEntry(target, leadsTo, outside.path(QStringLiteral("file"))));
    } else if (!leadsTo.isEmpty()) {
        // Covers a file, folder or FIFO directly behind the link. In the row with a dangling link
        // leadsTo is empty, nothing is made and target stays missing.
        QVERIFY(makeEntry(target, leadsTo, QString(), "workbook"));
    }
    if (!kind.isEmpty()) {
        QVERIFY(makeEntry(dir.path(QStringLiteral("from/orla.xls")), kind, target, "workbook"));
    }
    const QString fromPath = dir.path(QStringLiteral("from"));
    const QString toPath = dir.path(QStringLiteral("to"));
    QCOMPARE(runInBoundedChild([&] {
                 UnixFileSystem fs;
                 const std::unique_ptr<FolderHandle> from = fs.openFolder(fromPath);
                 const std::unique_ptr<FolderHandle> to = fs.openFolder(toPath);
                 return from && to ? int(to->copyLinkedFileFrom(*from, "orla.xls", {})) : 255;
             }),
             result);
    if (result == int(FolderHandle::CopyResult::Copied)) {
        QCOMPARE(everything(toPath), QStringList{"orla.xls"});
        // lstat does not follow links, so this fails if the copy made another link to the workbook
        // instead of a file of its own; reading the content alone could not tell the two apart.
        QCOMPARE(lstatOf(native(dir.path(QStringLiteral("to/orla.xls")))).st_mode & S_IFMT, mode_t(S_IFREG));
        QCOMPARE(dir.readFile(QStringLiteral("to/orla.xls")), QByteArray("workbook"));
    } else {
        // Failed and Skipped both have to leave the target folder empty, so no half-made file may
        // remain under the name.
        QCOMPARE(everything(toPath), QStringList());
    }
}

void TestFolderHandle::copyKeepsPermissionBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private") << 0600;
    QTest::newRow("readable by the group") << 0640;
    QTest::newRow("executable") << 0755;
    // Write permission is checked when a file is opened, so a copy can go on writing through a
    // descriptor it already holds even though the finished file ends up as 0444.
    QTest::newRow("read-only") << 0444;
    // A workbook every member of a shared projects folder's group may save.
    QTest::newRow("writable by the group") << 0664;
}

void TestFolderHandle::copyKeepsPermissionBits()
{
    QFETCH(int, mode);
    // The usual mask, set here so the result does not depend on the shell.
    const mode_t oldMask = ::umask(022);
    // The mask belongs to the whole process, so it is put back even when a check below returns
    // early; otherwise later tests would create their files under it.
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    TestDir dir;
    const QString source = dir.writeFile(QStringLiteral("from/orla.xls"), "workbook");
    dir.makeDir(QStringLiteral("to"));
    // chmod is not subject to the mask, so the source gets exactly the bits of the row.
    QVERIFY(::chmod(native(source).constData(), mode_t(mode)) == 0);
    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> from = fs.openFolder(dir.path(QStringLiteral("from")));
    const std::unique_ptr<FolderHandle> to = fs.openFolder(dir.path(QStringLiteral("to")));
    QVERIFY(from && to);
    QCOMPARE(to->copyFileFrom(*from, "orla.xls", {}), FolderHandle::CopyResult::Copied);
    QCOMPARE(dir.readFile(QStringLiteral("to/orla.xls")), QByteArray("workbook"));
    // In octal, as ls shows them.
    const mode_t copied = lstatOf(native(dir.path(QStringLiteral("to/orla.xls")))).st_mode & 07777;
    // Creating a file with mode 0664 under the mask 022 gives only 0664 & ~022 = 0644, so the row
    // for the group passes only if the copy sets the bits after creation. The 07777 above keeps
    // the set-id and sticky bits in the comparison too.
    QCOMPARE(QString::number(copied, 8), QString::number(mode, 8));
}

void TestFolderHandle::copyNeverTouchesATakenName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("toOutside");
    QTest::newRow("file") << "file" << false;
    QTest::newRow("link to an outside file") << "link" << true;
    QTest::newRow("dangling link") << "link" << false;
    QTest::newRow("folder") << "folder" << false;
}

void TestFolderHandle::copyNeverTouchesATakenName()
{
    QFETCH(QString, kind);
    QFETCH(bool, toOutside);
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("secret"), "secret");
    dir.writeFile(QStringLiteral("from/orla.xls"), "new workbook");
    dir.makeDir(QStringLiteral("to"));
    const QString taken = dir.path(QStringLiteral("to/orla.xls"));
    const QString target = outside.path(toOutside ? QStringLiteral("secret") : QStringLiteral("gone"));
    // For a file the content is its own, for a folder it goes into "inner", and for a link it is
    // ignored, so each kind has something that would show if it were overwritten.
    QVERIFY(makeEntry(taken, kind, target, "old workbook"));
    const struct stat before = lstatOf(native(taken));

    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> from = fs.openFolder(dir.path(QStringLiteral("from")));
    const std::unique_ptr<FolderHandle> to = fs.openFolder(dir.path(QStringLiteral("to")));
    QVERIFY(from && to);
    // A taken name counts as Failed, not Skipped: the source is a proper file that ought to have
    // been copied and was not.
    QCOMPARE(to->copyFileFrom(*from, "orla.xls", {}), FolderHandle::CopyResult::Failed);

    // The very entry that was there, as it was.
    const struct stat after = lstatOf(native(taken));
    // The inode shows that it is still the same entry; one that was deleted and made again with
    // equal content would normally have another number.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    if (kind == QLatin1String("file")) {
        QCOMPARE(dir.readFile(QStringLiteral("to/orla.xls")), QByteArray("old workbook"));
    } else if (kind == QLatin1String("link")) {
        // The link must still point where it did. Whether something was written through it is seen
        // from the outside folder at the end.
        QCOMPARE(QFile::symLinkTarget(taken), target);
    } else {
        QCOMPARE(everything(taken), QStringList{QStringLiteral("inner")});
        QCOMPARE(dir.readFile(QStringLiteral("to/orla.xls/inner")), QByteArray("old workbook"));
    }
    QCOMPARE(outside.readFile(QStringLiteral("secret")), QByteArray("secret"));
    // Opening the dangling link for writing and following it would have created this file.
    QVERIFY(!outside.exists(QStringLiteral("gone")));
}

void TestFolderHandle::copyStoppedByProgressLeavesNothing_data()
{
    QTest::addColumn<int>("stopAtCall");
    // With false, removing the unfinished copy while it is open fails, so the tidy-up has to work
    // without relying on that.
    QTest::addColumn<bool>("openFilesRemovable"); // false: unlink of an open file fails, as on smbnetfs
    QTest::newRow("at the first report") << 1 << true;
    QTest::newRow("with part of the file written") << 2 << true;
    QTest::newRow("with part of the file written, open files not removable") << 2 << false;
}

void TestFolderHandle::copyStoppedByProgressLeavesNothing()
{
    QFETCH(int, stopAtCall);
    QFETCH(bool, openFilesRemovable);
    TestDir dir;
    // 3145745 bytes, an odd size that is no whole number of MiB. The rows that stop at the second
    // report need the copy to report at least twice for a file of this length.
    QByteArray content(3 * MiB + 17, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) {
        // Letters in a repeating run of 26, so the content has no zero bytes and nothing in it
        // could be mistaken for a hole.
        content[i] = char('a' + i % 26);
    }
    dir.writeFile(QStringLiteral("from/orla.xls"), content);
    dir.makeDir(QStringLiteral("to"));
    FaultyFileSystem fs;
    if (!openFilesRemovable) {
        fs.failOn(FaultyFileSystem::Op::RemoveOpenFile, QString());
    }
    const std::unique_ptr<FolderHandle> from = fs.openFolder(dir.path(QStringLiteral("from")));
    const std::unique_ptr<FolderHandle> to = fs.openFolder(dir.path(QStringLiteral("to")));
    QVERIFY(from && to);
    int calls = 0;
    const auto stop = [&](qint64) {
        // Returning false asks the copy to stop. With stopAtCall 1 the first call gives 1 < 1 and
        // stops at once; with 2 the first call gives 1 < 2 and goes on, and the second gives 2 < 2
        // and stops.
        return ++calls < stopAtCall;
    };
    QCOMPARE(to->copyFileFrom(*from, "orla.xls", stop), FolderHandle::CopyResult::Failed);
    // The list includes hidden entries, so an unfinished copy under a temporary dotted name would
    // be found as well.
    QCOMPARE(everything(dir.path(QStringLiteral("to"))), QStringList());
    QCOMPARE(dir.readFile(QStringLiteral("from/orla.xls")), content);
}

// A file system that gives no figures at all (some FUSE mounts of Windows
// shares report a size of zero blocks) has unknown free space, not none.
void TestFolderHandle::freeSpaceNotReportedIsUnknown()
{
    TestDir dir;
    FaultyFileSystem fs;
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(dir.path());
    QVERIFY(folder);
    // Shows first that the handle gives a real figure, so the -1 below comes from the fault. Zero
    // is allowed here because a full disk is a known amount.
    QVERIFY(folder->freeBytes() >= 0);
    // Set while the folder is already open: the same handle has to ask again on the next call and
    // not repeat its earlier answer.
    fs.failOn(FaultyFileSystem::Op::FreeSpaceUnknown, dir.path());
    QCOMPARE(folder->freeBytes(), qint64(-1));
}

void TestFolderHandle::moveNeverReplaces_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("toOutside");
    QTest::addColumn<bool>("intoOtherFolder");
    // The loops make 2 x 2 x 4 = 16 rows: a file or a folder, within one folder or into another,
    // onto each of four taken names. addRow formats the row names, so each row can be told apart
    // and run by itself.
    for (const char* moved : {"file", "folder"}) {
        for (const bool other : {false, true}) {
            const char* where = other ? "another folder" : "its own folder";
            QTest::addRow("%s onto a file, in %s", moved, where) << moved << "file" << false << other;
            QTest::addRow("%s onto an empty folder, in %s", moved, where)
                << moved << "folder" << false << other;
            QTest::addRow("%s onto a link to a file, in %s", moved, where)
                << moved << "link" << true << other;
            QTest::addRow("%s onto a dangling link, in %s", moved, where)
                << moved << "link" << false << other;
        }
    }
}

void TestFolderHandle::moveNeverReplaces()
{
    QFETCH(QString, moved);
    QFETCH(QString, taken);
    QFETCH(bool, toOutside);
    QFETCH(bool, intoOtherFolder);
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("secret"), "secret");
    dir.makeDir(QStringLiteral("A"));
    dir.makeDir(QStringLiteral("B"));
    // In the rows for its own folder both handles are opened on A, so the move goes between two
    // handles of the same folder.
    const QString targetFolder = dir.path(intoOtherFolder ? QStringLiteral("B") : QStringLiteral("A"));
    const QString source = dir.path(QStringLiteral("A/P"));
    const QString takenPath = targetFolder + QStringLiteral("/Q");
    const QString linkTarget = outside.path(toOutside ? QStringLiteral("secret") : QStringLiteral("gone"));
    QVERIFY(makeEntry(source, moved, QString(), "moved"));
    // The empty folder is the case a plain rename would replace silently.
    QVERIFY(makeEntry(takenPath, taken, linkTarget, taken == QLatin1String("folder") ? "" : "taken"));
    // Both entries are recorded before the move, since a refused move has to leave the source in
    // place as well as the taken name.
    const struct stat sourceBefore = lstatOf(native(source));
    const struct stat takenBefore = lstatOf(native(takenPath));

    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> from = fs.openFolder(dir.path(QStringLiteral("A")));
    const std::unique_ptr<FolderHandle> into = fs.openFolder(targetFolder);
    QVERIFY(from && into);
    QVERIFY(!from->moveNoReplace("P", *into, "Q"));

    // Had the source been moved away, lstatOf would give inode 0 here and the comparison would
    // fail.
    QCOMPARE(lstatOf(native(source)).st_ino, sourceBefore.st_ino);
    QCOMPARE(lstatOf(native(takenPath)).st_ino, takenBefore.st_ino);
    QCOMPARE(lstatOf(native(takenPath)).st_mode, takenBefore.st_mode);
    if (taken == QLatin1String("file")) {
        // Read with QFile because takenPath is already a full path, whereas TestDir takes paths
        // relative to its folder.
        QFile file(takenPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("taken"));
    } else if (taken == QLatin1String("link")) {
        QCOMPARE(QFile::symLinkTarget(takenPath), linkTarget);
    } else {
        // An empty list also rules out that the source was moved into the taken folder instead of
        // onto its name.
        QCOMPARE(everything(takenPath), QStringList());
    }
    QCOMPARE(outside.readFile(QStringLiteral("secret")), QByteArray("secret"));
    QVERIFY(!outside.exists(QStringLiteral("gone")));
}

void TestFolderHandle::moveBetweenTwoHandles()
{
    TestDir dir;
    // The parent folders A and A/P are not made separately; writeFile is relied on to create them.
    dir.writeFile(QStringLiteral("A/orla.xls"), "workbook");
    dir.writeFile(QStringLiteral("A/P/descr"), "descr");
    dir.writeFile(QStringLiteral("A/notes.txt"), "notes");
    dir.makeDir(QStringLiteral("B"));
    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> a = fs.openFolder(dir.path(QStringLiteral("A")));
    const std::unique_ptr<FolderHandle> b = fs.openFolder(dir.path(QStringLiteral("B")));
    // A second handle of the same folder: the projects folder held twice.
    const std::unique_ptr<FolderHandle> alsoA = fs.openFolder(dir.path(QStringLiteral("A")));
    QVERIFY(a && b && alsoA);
    QVERIFY(a->moveNoReplace("orla.xls", *b, "orla.xls"));
    // A folder moves with what is in it and takes a new name in the same step; B/Q/descr is read
    // below to show that.
    QVERIFY(a->moveNoReplace("P", *b, "Q"));
    // Two handles of one folder make this a plain rename inside A, which has to work just like a
    // move to another folder.
    QVERIFY(a->moveNoReplace("notes.txt", *alsoA, ".notes"));
    QCOMPARE(everything(dir.path(QStringLiteral("A"))), QStringList{QStringLiteral(".notes")});
    QCOMPARE(everything(dir.path(QStringLiteral("B"))),
             (QStringList{QStringLiteral("Q"), QStringLiteral("orla.xls")}));
    QCOMPARE(dir.readFile(QStringLiteral("B/orla.xls")), QByteArray("workbook"));
    QCOMPARE(dir.readFile(QStringLiteral("B/Q/descr")), QByteArray("descr"));
    QCOMPARE(dir.readFile(QStringLiteral("A/.notes")), QByteArray("notes"));
}

void TestFolderHandle::entriesGiveRawNames()
{
    TestDir dir;
    // Declared after dir so that it is destroyed first: the file has to be gone before the
    // temporary folder is cleared, also when a check fails midway.
    const RawEntry foreign(native(dir.path()) + '/' + kCp1251Name);
    {
        // Made with the raw system call because the name is no valid UTF-8 and would not survive a
        // trip through QString.
        Descriptor out(::open(foreign.path().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        QVERIFY(out.get() >= 0);
        QCOMPARE(::write(out.get(), "text", 4), ssize_t(4));
    }
    dir.writeFile(QStringLiteral("descr"), "descr");
    dir.writeFile(QStringLiteral(".~lock.orla.xls#"), "lock");
    QVERIFY(QFile::link(dir.path(QStringLiteral("descr")), dir.path(QStringLiteral("link"))));
    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(dir.path());
    QVERIFY(folder);

    std::vector<FolderHandle::Entry> entries;
    QVERIFY(folder->entries(&entries));
    // Folders are listed in no fixed order, so the entries go into a map, which sorts them by name
    // and makes the comparison below stable.
    QMap<QByteArray, FolderHandle::EntryKind> kinds;
    for (const FolderHandle::Entry& entry : entries) {
        kinds.insert(entry.name, entry.kind);
    }
    // Sorted as bytes: '.' comes before 'd', 'd' before 'l', and the raw name last because it
    // starts with 0xCF. An exact match also means that "." and ".." are not among the entries.
    QCOMPARE(kinds.keys(), (QList<QByteArray>{".~lock.orla.xls#", "descr", "link", kCp1251Name}));
    QCOMPARE(kinds.value(kCp1251Name), FolderHandle::EntryKind::File);
    // The link leads to an existing regular file, so a listing that followed it would say File
    // here.
    QCOMPARE(kinds.value("link"), FolderHandle::EntryKind::Link);

    // Shown with a replacement character for every byte that is no UTF-8;
    // no text of letters would name the file again.
    QString shown = FolderHandle::displayName(kCp1251Name);
    QVERIFY(shown.startsWith(QChar(QChar::ReplacementCharacter)));
    shown.remove(QChar(QChar::ReplacementCharacter));
    // What is left is the part of the name in ASCII. The number of replacement characters is not
    // checked, only that nothing else remains.
    QCOMPARE(shown, QStringLiteral(".txt"));

    // The bytes that came from the listing have to be enough to remove the file, while the text
    // shown for it would not be.
    QVERIFY(folder->removeFile(kCp1251Name));
    QVERIFY(isAbsent(foreign.path()));
    QCOMPARE(everything(dir.path()), (QStringList{QStringLiteral(".~lock.orla.xls#"), QStringLiteral("descr"),
                                                  QStringLiteral("link")}));
}

void TestFolderHandle::entryKindNeverFollowsALink_data()
{
    using K = FolderHandle::EntryKind;
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<FolderHandle::EntryKind>("kind");
    QTest::newRow("regular file") << QByteArray("file") << K::File;
    QTest::newRow("folder") << QByteArray("folder") << K::Folder;
    QTest::newRow("link to a file") << QByteArray("filelink") << K::Link;
    QTest::newRow("link to a folder") << QByteArray("folderlink") << K::Link;
    QTest::newRow("dangling link") << QByteArray("dangling") << K::Link;
    QTest::newRow("FIFO") << QByteArray("fifo") << K::Other;
    QTest::newRow("missing") << QByteArray("missing") << K::Absent;
    // Only names of this folder's own entries are looked at.
    QTest::newRow("path through a sub-folder") << QByteArray("folder/inner") << K::Other;
    // The file "inner" exists behind both of these paths, so the answer Other comes from the
    // separator in the name and not from something missing; a missing plain name gives Absent.
    QTest::newRow("path through a link") << QByteArray("folderlink/inner") << K::Other;
}

void TestFolderHandle::entryKindNeverFollowsALink()
{
    QFETCH(QByteArray, name);
    QFETCH(FolderHandle::EntryKind, kind);
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("folder/inner"), "outside");
    dir.writeFile(QStringLiteral("file"), "file");
    dir.writeFile(QStringLiteral("folder/inner"), "inner");
    QVERIFY(QFile::link(dir.path(QStringLiteral("file")), dir.path(QStringLiteral("filelink"))));
    QVERIFY(QFile::link(outside.path(QStringLiteral("folder")), dir.path(QStringLiteral("folderlink"))));
    QVERIFY(QFile::link(dir.path(QStringLiteral("gone")), dir.path(QStringLiteral("dangling"))));
    QVERIFY(makeEntry(dir.path(QStringLiteral("fifo")), QStringLiteral("fifo")));
    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(dir.path());
    QVERIFY(folder);
    // Runs in the test process itself, without an alarm, so a way of finding the kind that opened
    // the entry could block on the FIFO row.
    QCOMPARE(folder->entryKind(name), kind);
}

void TestFolderHandle::openFolderFollowsALinkOnlyWhenAsked()
{
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("target/descr"), "outside");
    dir.writeFile(QStringLiteral("real/descr"), "inside");
    QVERIFY(QFile::link(outside.path(QStringLiteral("target")), dir.path(QStringLiteral("shortcut"))));
    UnixFileSystem fs;
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(dir.path());
    // Opened by its own path, to have an identity that does not depend on the link being tested.
    const std::unique_ptr<FolderHandle> target = fs.openFolder(outside.path(QStringLiteral("target")));
    QVERIFY(folder && target);

    // The second argument says whether a link at the name may be followed. Refusal is a null
    // handle, even though the link leads to a folder that could be opened.
    QVERIFY(!folder->openFolder("shortcut", false));
    const std::unique_ptr<FolderHandle> followed = folder->openFolder("shortcut", true);
    QVERIFY(followed);
    QCOMPARE(followed->identity(), target->identity());
    const std::unique_ptr<FolderHandle> real = folder->openFolder("real", false);
    QVERIFY(real);
    QCOMPARE(real->entryKind("descr"), FolderHandle::EntryKind::File);
    // The two folders must differ in identity, otherwise the match found for the followed link
    // would prove nothing.
    QVERIFY(!(real->identity() == target->identity()));
}

void TestFolderHandle::projectFolderOpensOnlyAFileOfThatFolder_data()
{
    QTest::addColumn<QString>("kind");      // what is at the file's name
    QTest::addColumn<bool>("folderIsLink"); // the folder's path a link to it, as a user may make
    QTest::addColumn<bool>("opened");
    QTest::newRow("file") << "file" << false << true;
    QTest::newRow("file in a folder reached by a link") << "file" << true << true;
    QTest::newRow("link to an outside file") << "link" << false << false;
    QTest::newRow("FIFO") << "fifo" << false << false;
    QTest::newRow("sub-folder") << "folder" << false << false;
}

// The open a reader uses: the file of that very folder, never what a link
// at its name points to, never blocking on a FIFO; the folder held is the
// one at the path, reached through the user's own link too. In a child that an alarm
// ends, since an open that blocked would never return.
void TestFolderHandle::projectFolderOpensOnlyAFileOfThatFolder()
{
    QFETCH(QString, kind);
    QFETCH(bool, folderIsLink);
    QFETCH(bool, opened);
    TestDir dir;
    TestDir outside;
    outside.writeFile(QStringLiteral("secret"), "secret");
    dir.makeDir(QStringLiteral("project"));
    QVERIFY(makeEntry(dir.path(QStringLiteral("project/descr")), kind, outside.path(QStringLiteral("secret")),
                      "inside"));
    if (folderIsLink) {
        QVERIFY(QFile::link(dir.path(QStringLiteral("project")), dir.path(QStringLiteral("shortcut"))));
    }
    const QString folder = dir.path(folderIsLink ? QStringLiteral("shortcut") : QStringLiteral("project"));
    const QString real = dir.path(QStringLiteral("project"));
    const int result = runInBoundedChild([&] {
        UnixFileSystem fs;
        // Starts out as a failure, so the check below also requires that a successful open sets it
        // to None.
        FileSystem::OpenFailure why = FileSystem::OpenFailure::Error;
        const std::unique_ptr<FolderHandle> project = fs.openProjectFolder(folder, &why);
        if (!project || why != FileSystem::OpenFailure::None) {
            // The child's codes: 3 the folder did not open, 0 it opened but the file was refused,
            // 1 the right file was read, 2 a file was opened but the folder or the content was
            // wrong.
            return 3;
        }
        const std::unique_ptr<FileHandle> file = project->openFile("descr", FileSystem::OpenMode::ReadShared);
        if (!file) {
            return 0;
        }
        bool read = false;
        // Opened by the folder's real path, so in the row with the shortcut the comparison shows
        // that the link led to this folder.
        const std::unique_ptr<FolderHandle> held = fs.openFolder(real);
        // The && runs from left to right, so the flag is looked at after read has had the chance
        // to set it. "inside" is 6 bytes, well under the 64 asked for, while a followed link would
        // give "secret" and end in code 2.
        const bool same =
            held && project->identity() == held->identity() && file->read(64, &read) == "inside" && read;
        return same ? 1 : 2;
    });
    // A refusal has to be exactly 0: code 3 would mean that the folder was turned down, which no
    // row expects.
    QCOMPARE(result, opened ? 1 : 0);
}

void TestFolderHandle::removeUnheldFileTakesOnlyLeftovers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<bool>("openFilesRemovable"); // false: unlink of an open file fails, as on smbnetfs
    QTest::addColumn<bool>("removed");
    // Both file cases run with and without the fault, since whether a file may go depends on the
    // lock and not on how the mount treats open files.
    for (const bool removable : {true, false}) {
        const char* mount = removable ? "" : ", open files not removable";
        QTest::addRow("file nobody holds%s", mount) << "file" << false << removable << true;
        QTest::addRow("file held by another open file%s", mount) << "file" << true << removable << false;
    }
    // The file behind this link is held by nobody, so the refusal has to come from the entry being
    // a link.
    QTest::newRow("link to a file nobody holds") << "link" << false << true << false;
    QTest::newRow("FIFO") << "fifo" << false << true << false;
    QTest::newRow("folder") << "folder" << false << true << false;
}

// Run in a child that an alarm ends, so an open of the FIFO cannot hang.
// The child's own open competes with the lock of the parent's descriptor
// exactly as another process's save would.
void TestFolderHandle::removeUnheldFileTakesOnlyLeftovers()
{
    QFETCH(QString, kind);
    QFETCH(bool, heldElsewhere);
    QFETCH(bool, openFilesRemovable);
    QFETCH(bool, removed);
    TestDir dir;
    dir.writeFile(QStringLiteral("target"), "target");
    const QString path = dir.path(QStringLiteral("descr.tmp"));
    QVERIFY(makeEntry(path, kind, dir.path(QStringLiteral("target")), "leftover"));
    // Declared out here so that the lock lasts until the child has finished; inside the if block
    // the descriptor would close and release it before the removal was tried.
    std::unique_ptr<Descriptor> holder;
    if (heldElsewhere) {
        holder = std::make_unique<Descriptor>(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
        QVERIFY(holder->get() >= 0);
        // flock takes an exclusive lock on a descriptor that was opened only for reading. LOCK_NB
        // makes a lock that cannot be had a failed check and not an endless wait.
        QVERIFY(::flock(holder->get(), LOCK_EX | LOCK_NB) == 0);
    }
    const struct stat before = lstatOf(native(path));
    const QString folderPath = dir.path();
    const int result = runInBoundedChild([&] {
        FaultyFileSystem fs;
        if (!openFilesRemovable) {
            fs.failOn(FaultyFileSystem::Op::RemoveOpenFile, QString());
        }
        const std::unique_ptr<FolderHandle> folder = fs.openFolder(folderPath);
        // 1 is removed, 0 is refused, and 255 means the folder did not open; the last matches
        // neither outcome a row can expect.
        return folder ? (folder->removeUnheldFile("descr.tmp") ? 1 : 0) : 255;
    });
    QCOMPARE(result, removed ? 1 : 0);
    if (removed) {
        QVERIFY(isAbsent(native(path)));
        return;
    }
    // The inode comes from lstat, so for the link row it is the link itself that has to be the
    // same, not its target.
    QCOMPARE(lstatOf(native(path)).st_ino, before.st_ino);
    QCOMPARE(dir.readFile(QStringLiteral("target")), QByteArray("target"));
    // Only a file is read back. Reading the FIFO here, outside the child, would wait for a writer.
    if (kind == QLatin1String("file")) {
        QCOMPARE(dir.readFile(QStringLiteral("descr.tmp")), QByteArray("leftover"));
    }
}

// The project folder is renamed and a link to another folder put at its
// old path, as another user could: what the handle does still lands in the
// folder it opened, nothing in the link's target.
void TestFolderHandle::handleStaysWithItsFolderAfterThePathIsSwapped()
{
    TestDir dir;
    dir.writeFile(QStringLiteral("P/old.txt"), "old");
    dir.writeFile(QStringLiteral("P/gone.txt"), "gone");
    dir.writeFile(QStringLiteral("src/orla.xls"), "workbook");
    // The decoy has the same two names as P with other content. An operation that went by the path
    // would therefore succeed there and be seen, where an empty decoy would merely make it fail.
    dir.writeFile(QStringLiteral("decoy/old.txt"), "decoy");
    dir.writeFile(QStringLiteral("decoy/gone.txt"), "decoy");
    UnixFileSystem fs;
    // Both handles are opened before the swap; opening P again after it would lead to the decoy.
    const std::unique_ptr<FolderHandle> held = fs.openFolder(dir.path(QStringLiteral("P")));
    const std::unique_ptr<FolderHandle> source = fs.openFolder(dir.path(QStringLiteral("src")));
    QVERIFY(held && source);
    const FolderHandle::Identity identity = held->identity();

    // The folder has to be renamed first, because no link can be made at a path that is still
    // taken.
    QVERIFY(::rename(native(dir.path(QStringLiteral("P"))).constData(),
                     native(dir.path(QStringLiteral("P-moved"))).constData()) == 0);
    QVERIFY(QFile::link(dir.path(QStringLiteral("decoy")), dir.path(QStringLiteral("P"))));

    // From here on each change goes through the held handle by bare name, one for every kind of
    // change: making a folder, writing a file, copying, removing and moving.
    QVERIFY(held->makeFolder("sub"));
    const std::unique_ptr<FileHandle> file = held->openFile("new.txt", FileSystem::OpenMode::WriteExclusive);
    QVERIFY(file);
    QVERIFY(file->write("new"));
    // Checked as well as the write, since a file system may report a failed write only when the
    // file is closed.
    QVERIFY(file->close());
    QCOMPARE(held->copyFileFrom(*source, "orla.xls", {}), FolderHandle::CopyResult::Copied);
    QVERIFY(held->removeFile("gone.txt"));
    QVERIFY(held->moveNoReplace("old.txt", *held, "renamed.txt"));
    QCOMPARE(held->entryKind("sub"), FolderHandle::EntryKind::Folder);
    QCOMPARE(held->identity(), identity);

    // "gone.txt" was removed and "old.txt" became "renamed.txt", so neither old name may be in
    // this list. An exact match also rules out stray temporary files.
    QCOMPARE(everything(dir.path(QStringLiteral("P-moved"))),
             (QStringList{QStringLiteral("new.txt"), QStringLiteral("orla.xls"),
                          QStringLiteral("renamed.txt"), QStringLiteral("sub")}));
    QCOMPARE(dir.readFile(QStringLiteral("P-moved/new.txt")), QByteArray("new"));
    QCOMPARE(dir.readFile(QStringLiteral("P-moved/orla.xls")), QByteArray("workbook"));
    QCOMPARE(dir.readFile(QStringLiteral("P-moved/renamed.txt")), QByteArray("old"));
    // None of the new names may have turned up here, and both old ones must still be present.
    QCOMPARE(everything(dir.path(QStringLiteral("decoy"))),
             (QStringList{QStringLiteral("gone.txt"), QStringLiteral("old.txt")}));
    QCOMPARE(dir.readFile(QStringLiteral("decoy/old.txt")), QByteArray("decoy"));
    QCOMPARE(dir.readFile(QStringLiteral("decoy/gone.txt")), QByteArray("decoy"));
}

// Starts a core application without a GUI, so the tests need no display. The .moc include after it
// is required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFolderHandle)
#include "tst_folderhandle.moc"
