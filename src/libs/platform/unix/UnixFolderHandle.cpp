#include <platform/unix/UnixFolderHandle.h>

#include <platform/unix/FolderListing.h>
#include <platform/unix/UnixFileHandle.h>
#include <platform/unix/UnixFileSystem.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How a file system without RENAME_NOREPLACE refuses it.
bool isNoReplaceRefusal(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

FolderHandle::EntryKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return FolderHandle::EntryKind::Folder;
    }
    if (S_ISREG(mode)) {
        return FolderHandle::EntryKind::File;
    }
    if (S_ISLNK(mode)) {
        return FolderHandle::EntryKind::Link;
    }
    return FolderHandle::EntryKind::Other;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A name of exactly one entry: no separator, no NUL, not "." or "..".
bool isEntryName(const QByteArray& name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains('\0') && !isDotOrDotDot(name.constData());
}

// Copies [from, to) of in to the same offsets of out; false on an error or
// when progress asks to stop.
bool copyRange(int in, int out, off_t from, off_t to, qint64* copied, const FolderHandle::Progress& progress)
{
    constexpr size_t block = 1 << 20;
    off_t inOffset = from;
    off_t outOffset = from;
    bool kernelCopy = true;
    static thread_local char buffer[65536];
    while (inOffset < to) {
        const size_t want = size_t(std::min<off_t>(to - inOffset, off_t(block)));
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(in, &inOffset, out, &outOffset, want, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
                kernelCopy = false;
                continue;
            }
        } else {
            n = ::pread(in, buffer, std::min(want, sizeof buffer), inOffset);
            if (n > 0) {
                ssize_t written = 0;
                while (written < n) {
                    const ssize_t w =
                        ::pwrite(out, buffer + written, size_t(n - written), outOffset + written);
                    if (w < 0 && errno == EINTR) {
                        continue;
                    }
                    if (w <= 0) {
                        return false;
                    }
                    written += w;
                }
                inOffset += n;
                outOffset += n;
            }
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // The file shrank under the copy, or an error: either way the
            // copy is not the file it was listed as.
            return false;
        }
        *copied += n;
        if (progress && !progress(*copied)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<UnixFolderHandle> UnixFolderHandle::adopt(UnixFileSystem* fileSystem, int fd,
                                                          const QString& path, bool pathOnly)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<UnixFolderHandle>(new UnixFolderHandle(
        fileSystem, fd, path, Identity{quint64(st.st_dev), quint64(st.st_ino)}, pathOnly));
}

UnixFolderHandle::UnixFolderHandle(UnixFileSystem* fileSystem, int fd, const QString& path, Identity identity,
                                   bool pathOnly)
    : m_fileSystem(fileSystem), m_fd(fd), m_path(path), m_identity(identity), m_pathOnly(pathOnly)
{}

UnixFolderHandle::~UnixFolderHandle()
{
    ::close(m_fd);
}

QString UnixFolderHandle::childPath(const QByteArray& name) const
{
    return m_path + QLatin1Char('/') + displayName(name);
}

bool UnixFolderHandle::entries(std::vector<Entry>* out)
{
    // A descriptor of its own: a read moves the offset of the one it reads.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = FolderListing::readRawNames(fd, [&](const char* name) {
        if (isDotOrDotDot(name)) {
            return;
        }
        Entry entry;
        entry.name = QByteArray(name);
        struct stat st;
        if (::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.kind = kindOf(st.st_mode);
            entry.allocatedBytes = qint64(st.st_blocks) * 512;
            // A link's own blocks are no copy's: those of the file it leads to are.
            struct stat target;
            if (entry.kind == EntryKind::Link && ::fstatat(m_fd, name, &target, 0) == 0 &&
                S_ISREG(target.st_mode)) {
                entry.allocatedBytes = qint64(target.st_blocks) * 512;
            }
        } else if (errno == ENOENT) {
            return; // gone since it was read
        }
        out->push_back(std::move(entry));
    });
    ::close(fd);
    return ok;
}

QStringList UnixFolderHandle::sortedSubFolderNames()
{
    return UnixFileSystem::sortedSubFolderNamesAt(m_fd);
}

QStringList UnixFolderHandle::sortedSubFolderNamesSharing(const QStringList& shown)
{
    return UnixFileSystem::sortedSubFolderNamesAt(m_fd, &shown);
}

bool UnixFolderHandle::hasSubFolder(const QString& name)
{
    return UnixFileSystem::hasSubFolderAt(m_fd, name);
}

FolderHandle::EntryKind UnixFolderHandle::entryKind(const QByteArray& name)
{
    struct stat st;
    if (!isEntryName(name)) {
        return EntryKind::Other;
    }
    if (::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Only a name that is not there is free; one that cannot be looked
        // at (too long, no access, an I/O error) is no place to put anything.
        return errno == ENOENT ? EntryKind::Absent : EntryKind::Unknown;
    }
    return kindOf(st.st_mode);
}

FolderHandle::Identity UnixFolderHandle::entryIdentity(const QByteArray& name)
{
    struct stat st;
    if (!isEntryName(name) || ::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return {};
    }
    return Identity{quint64(st.st_dev), quint64(st.st_ino)};
}

std::unique_ptr<FolderHandle> UnixFolderHandle::openFolder(const QByteArray& name, bool followLink)
{
    if (!isEntryName(name)) {
        return nullptr;
    }
    const int fd = ::openat(m_fd, name.constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        return nullptr;
    }
    return adopt(m_fileSystem, fd, childPath(name));
}

bool UnixFolderHandle::makeFolder(const QByteArray& name)
{
    return isEntryName(name) && ::mkdirat(m_fd, name.constData(), 0777) == 0;
}

bool UnixFolderHandle::removeFile(const QByteArray& name)
{
    return isEntryName(name) && m_fileSystem->unlinkFile(m_fd, name.constData(), childPath(name)) == 0;
}

bool UnixFolderHandle::removeFolder(const QByteArray& name)
{
    return isEntryName(name) && ::unlinkat(m_fd, name.constData(), AT_REMOVEDIR) == 0;
}

bool UnixFolderHandle::moveNoReplace(const QByteArray& name, FolderHandle& target, const QByteArray& newName)
{
    auto* to = dynamic_cast<UnixFolderHandle*>(&target);
    if (!to || !isEntryName(name) || !isEntryName(newName)) {
        return false;
    }
    const quint64 device = to->m_identity.device;
    const auto tryFlag = [&] {
        return m_fileSystem->renameNoReplace(m_fd, name.constData(), to->m_fd, newName.constData(),
                                             childPath(name));
    };
    // A file system that refused the flag once refuses it every time: it
    // is not asked again (on a share each refusal costs round trips).
    const bool knownRefused = m_fileSystem->refusedNoReplace(device);
    if (!knownRefused) {
        if (tryFlag() == 0) {
            return true;
        }
        if (!isNoReplaceRefusal(errno)) {
            return false;
        }
        m_fileSystem->rememberNoReplace(device, true);
    }
    // A file system without RENAME_NOREPLACE (some network mounts): take the
    // name with an empty folder of our own first. mkdir fails when anything
    // holds it; a plain rename then replaces only that empty folder, and
    // fails should anyone have put something into it meanwhile.
    struct stat st;
    if (::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // Files are never moved without the flag. Where the refusal was
        // only remembered, the device number may belong to another mount
        // by now: the flag is asked for once more.
        if (!knownRefused) {
            return false;
        }
        if (tryFlag() == 0) {
            m_fileSystem->rememberNoReplace(device, false);
            return true;
        }
        return false;
    }
    if (::mkdirat(to->m_fd, newName.constData(), 0700) != 0) {
        return false;
    }
    if (::renameat(m_fd, name.constData(), to->m_fd, newName.constData()) != 0) {
        ::unlinkat(to->m_fd, newName.constData(), AT_REMOVEDIR);
        return false;
    }
    return true;
}

bool UnixFolderHandle::moveToFreshName(const QByteArray& name, const QByteArray& freshName)
{
    if (!isEntryName(name) || !isEntryName(freshName)) {
        return false;
    }
    const quint64 device = m_identity.device;
    if (!m_fileSystem->refusedNoReplace(device)) {
        if (m_fileSystem->renameNoReplace(m_fd, name.constData(), m_fd, freshName.constData(),
                                          childPath(name)) == 0) {
            return true;
        }
        if (!isNoReplaceRefusal(errno)) {
            return false;
        }
        m_fileSystem->rememberNoReplace(device, true);
    }
    // A file renamed plainly would replace one at the name: folders only.
    struct stat st;
    if (::fstatat(m_fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    return m_fileSystem->renameFile(m_fd, name.constData(), freshName.constData(), childPath(name)) == 0;
}

bool UnixFolderHandle::replaceFile(const QByteArray& from, const QByteArray& to, ReplaceFailure* why)
{
    if (why) {
        *why = ReplaceFailure::Error;
    }
    if (!isEntryName(from) || !isEntryName(to)) {
        return false;
    }
    if (m_fileSystem->renameFile(m_fd, from.constData(), to.constData(), childPath(from)) != 0) {
        // EPERM: one of the two may not be taken away (immutable, append-only,
        // another's under the sticky bit); the caller's fresh temporary is
        // its own, so it is the file in place.
        struct stat st;
        if (why && errno == EPERM && ::fstatat(m_fd, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            *why = ReplaceFailure::TargetKept;
        }
        return false;
    }
    syncFolder();
    return true;
}

bool UnixFolderHandle::renamesOpenFiles()
{
    return m_fileSystem->renamesOpenFiles(m_fd, m_path);
}

std::unique_ptr<FileHandle> UnixFolderHandle::openFile(const QByteArray& name, FileSystem::OpenMode mode)
{
    if (!isEntryName(name)) {
        return nullptr;
    }
    return m_fileSystem->openAt(m_fd, name, mode, childPath(name));
}

bool UnixFolderHandle::removeUnheldFile(const QByteArray& name)
{
    return isEntryName(name) && m_fileSystem->removeUnheldAt(m_fd, name, childPath(name));
}

FolderHandle::CopyResult UnixFolderHandle::copyFileFrom(FolderHandle& source, const QByteArray& name,
                                                        const Progress& progress)
{
    return copyFrom(source, name, progress, false);
}

FolderHandle::CopyResult UnixFolderHandle::copyLinkedFileFrom(FolderHandle& source, const QByteArray& name,
                                                              const Progress& progress)
{
    return copyFrom(source, name, progress, true);
}

FolderHandle::CopyResult UnixFolderHandle::copyFrom(FolderHandle& source, const QByteArray& name,
                                                    const Progress& progress, bool throughLink)
{
    auto* from = dynamic_cast<UnixFolderHandle*>(&source);
    if (!from || !isEntryName(name)) {
        return CopyResult::Failed;
    }
    // Only a regular file is opened at all: opening a device can have effects
    // of its own. O_NOFOLLOW and the fstat below still catch an entry swapped
    // in between: a link is never copied as its target's bytes, and
    // O_NONBLOCK keeps a FIFO put in place of the file from hanging the copy.
    // Through a link, what was opened is judged by the fstat alone: a FIFO
    // it leads to is opened without blocking and not read.
    struct stat listed;
    if (::fstatat(from->m_fd, name.constData(), &listed, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? CopyResult::Skipped : CopyResult::Failed;
    }
    const bool followed = throughLink && S_ISLNK(listed.st_mode);
    if (!S_ISREG(listed.st_mode) && !followed) {
        return throughLink ? CopyResult::Failed : CopyResult::Skipped;
    }
    struct stat linked;
    if (followed && (::fstatat(from->m_fd, name.constData(), &linked, 0) != 0 || !S_ISREG(linked.st_mode))) {
        return CopyResult::Failed; // leads nowhere, or to no regular file
    }
    const int in = ::openat(from->m_fd, name.constData(),
                            O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followed ? 0 : O_NOFOLLOW));
    if (in < 0) {
        return !throughLink && (errno == ELOOP || errno == ENOENT || errno == ENXIO) ? CopyResult::Skipped
                                                                                     : CopyResult::Failed;
    }
    UnixFileHandle sourceFile(in);
    struct stat st;
    if (::fstat(in, &st) != 0) {
        return CopyResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        return throughLink ? CopyResult::Failed : CopyResult::Skipped;
    }
    const int out = ::openat(m_fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             st.st_mode & 0777);
    if (out < 0) {
        return CopyResult::Failed;
    }
    UnixFileHandle target(out);
    // The bits themselves, not as the umask (ours, or a share server's)
    // would cut them: a workbook its group may write stays so in a folder a
    // team shares. Set only where the new file lacks them: the file's
    // attributes come with its creation (a FUSE mount caches them from the
    // create's answer), while a change of mode is a round trip of its own.
    struct stat made;
    if (::fstat(out, &made) != 0 || (made.st_mode & 0777) != (st.st_mode & 0777)) {
        ::fchmod(out, st.st_mode & 0777);
    }
    const QString targetPath = childPath(name);
    const auto fail = [&] {
        // Closed before it is removed: some FUSE mounts refuse to remove an
        // open file.
        target.close();
        m_fileSystem->unlinkFile(m_fd, name.constData(), targetPath);
        return CopyResult::Failed;
    };
    // Only the data are copied; the holes between them stay holes.
    qint64 copied = 0;
    off_t offset = 0;
    off_t written = 0; // the end of the data copied so far
    const off_t size = st.st_size;
    while (offset < size) {
        off_t data = ::lseek(in, offset, SEEK_DATA);
        off_t hole = size;
        if (data < 0) {
            if (errno == ENXIO) {
                break; // nothing but a hole up to the end
            }
            data = offset; // no hole support: all of it is data
        } else {
            hole = ::lseek(in, data, SEEK_HOLE);
            if (hole < 0 || hole > size) {
                hole = size;
            }
        }
        if (!copyRange(in, out, data, hole, &copied, progress)) {
            return fail();
        }
        if (hole > data) {
            written = hole;
        }
        offset = hole;
    }
    // A hole at the end has no data to place it: the copy is given its
    // length, or where the file system cannot set a length (some FUSE mounts
    // of Windows shares fail ftruncate on an open file), its last byte, a
    // zero as in the hole.
    if (written < size && m_fileSystem->truncateFile(out, size, targetPath) != 0) {
        const char zero = 0;
        if (::pwrite(out, &zero, 1, size - 1) != 1) {
            return fail();
        }
    }
    if (!target.sync() || !target.close()) {
        return fail();
    }
    return CopyResult::Copied;
}

qint64 UnixFolderHandle::freeBytes()
{
    struct statvfs vfs;
    if (m_fileSystem->fileSystemStatus(m_fd, &vfs, m_path) != 0) {
        return -1;
    }
    // A file system of no size reports no space at all: some FUSE mounts of
    // Windows shares give zeros for every figure, however much is free.
    if (vfs.f_blocks == 0) {
        return -1;
    }
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
}

qint64 UnixFolderHandle::changeStamp()
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        return -1;
    }
    return UnixFileSystem::folderStamp(st);
}

FolderHandle::ChangeNotice UnixFolderHandle::changeNotice()
{
    // Not in <linux/magic.h>: the kernel's SMB clients.
    constexpr decltype(statfs::f_type) cifsMagic = 0xFF534D42;
    constexpr decltype(statfs::f_type) smb2Magic = 0xFE534D42;
    struct statfs status;
    if (::fstatfs(m_fd, &status) != 0) {
        return ChangeNotice::Stamp;
    }
    switch (status.f_type) {
    case FUSE_SUPER_MAGIC:
        // A FUSE daemon tells the kernel of no change made elsewhere, and
        // the shares it serves here have coarse times.
        return ChangeNotice::CoarseStamp;
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case cifsMagic:
    case smb2Magic:
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case CODA_SUPER_MAGIC:
        // inotify sees only this computer's own changes there.
        return ChangeNotice::Stamp;
    default:
        return ChangeNotice::Notified;
    }
}

bool UnixFolderHandle::sync()
{
    return syncFolder();
}

bool UnixFolderHandle::syncFolder()
{
    if (!m_pathOnly) {
        return ::fsync(m_fd) == 0;
    }
    // An O_PATH descriptor cannot be flushed: the folder is opened for it.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
