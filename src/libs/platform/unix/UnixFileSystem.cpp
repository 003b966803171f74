#include <platform/unix/UnixFileSystem.h>

#include <platform/KeyedSort.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>
#include <platform/unix/FolderListing.h>
#include <platform/unix/UnixFileHandle.h>
#include <platform/unix/UnixFolderHandle.h>

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

// The path as the system calls take it. A path that holds a NUL character
// names no file: cut at the NUL it would name another one. It becomes the
// empty path, which every call refuses.
QByteArray native(const QString& path)
{
    if (path.contains(QChar(u'\0'))) {
        return {};
    }
    return QFile::encodeName(path);
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

qint64 UnixFileSystem::folderStamp(const struct stat& st)
{
    // The time of the last change of an entry, and the number of links: a
    // folder made in the same clock tick as another change still moves it.
    const quint64 time = quint64(st.st_mtim.tv_sec) * 1000000000 + quint64(st.st_mtim.tv_nsec);
    return qint64((time ^ (quint64(st.st_nlink) << 48)) & ~(quint64(1) << 63));
}

namespace {

bool isSystemMode(mode_t mode)
{
    return S_ISSOCK(mode) || S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

// Names of a folder as readdir returns them, with their lstat modes; false
// when the folder cannot be opened.
struct RawEntry
{
    QString name;
    bool statOk;
    struct stat st;
};

bool readFolder(const QString& folder, std::vector<RawEntry>* out)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return false;
    }
    const int dfd = ::dirfd(dir);
    while (dirent* d = ::readdir(dir)) {
        RawEntry e;
        e.name = QFile::decodeName(d->d_name);
        e.statOk = ::fstatat(dfd, d->d_name, &e.st, AT_SYMLINK_NOFOLLOW) == 0;
        if (e.statOk && S_ISLNK(e.st.st_mode)) {
            // A link is listed as what it points to, as the desktop shows it.
            struct stat target;
            if (::fstatat(dfd, d->d_name, &target, 0) == 0) {
                e.st = target;
            }
        }
        out->push_back(std::move(e));
    }
    ::closedir(dir);
    return true;
}

bool isHiddenName(const char* name)
{
    return name[0] == '.' && name[1] != '\0' && !(name[1] == '.' && name[2] == '\0');
}

} // namespace

QStringList UnixFileSystem::entries(const QString& folder)
{
    std::vector<RawEntry> raw;
    if (!readFolder(folder, &raw)) {
        return {};
    }
    QStringList names;
    for (const RawEntry& e : raw) {
        if (isHiddenName(e.name) || (e.statOk && isSystemMode(e.st.st_mode))) {
            continue;
        }
        names.append(e.name);
    }
    NameOrder::sortWithDotsFirst(&names);
    return names;
}

namespace {

// The sub-folders' names of the folder open at fd, which stays open; with
// an order, sorted by it.
QStringList listSubFoldersOf(int fd, const KeyedSort* order, const QStringList* shown = nullptr)
{
    FolderListing listing(fd, order, shown);
    QStringList names = listing.read(Platform::workerPool());
    if (order) {
        order->sort(&names, listing.takeEntries(), Platform::workerPool());
    }
    return names;
}

// The sub-folders' names; with an order, sorted by it.
QStringList listSubFolders(const QString& folder, const KeyedSort* order)
{
    const QByteArray path = native(folder);
    if (path.isEmpty()) {
        return {};
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    QStringList names = listSubFoldersOf(fd, order);
    ::close(fd);
    return names;
}

bool readsSubFolder(DIR* dir, const QString& name)
{
    const int dfd = ::dirfd(dir);
    QString entry;
    while (const dirent* d = ::readdir(dir)) {
        // The name first: only the one entry that matches needs its type.
        if (!isHiddenName(d->d_name) && FolderListing::decodeName(d->d_name, &entry) &&
            entry.compare(name, Qt::CaseInsensitive) == 0 &&
            FolderListing::isFolderEntry(dfd, d->d_name, d->d_type)) {
            return true;
        }
    }
    return false;
}

// A descriptor of the folder at dirfd for a listing of its own: a listing
// moves the offset of the descriptor it reads.
int openForListing(int dirfd)
{
    return ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
}

} // namespace

QStringList UnixFileSystem::subFolderNames(const QString& folder)
{
    return listSubFolders(folder, nullptr);
}

QStringList UnixFileSystem::sortedSubFolderNames(const QString& folder)
{
    const std::shared_ptr<const KeyedSort> order = KeyedSort::withTableShared();
    if (!order->hasCollator()) {
        return FileSystem::sortedSubFolderNames(folder);
    }
    return listSubFolders(folder, order.get());
}

bool UnixFileSystem::hasSubFolder(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return false;
    }
    const bool found = readsSubFolder(dir, name);
    ::closedir(dir);
    return found;
}

QStringList UnixFileSystem::sortedSubFolderNamesAt(int dirfd, const QStringList* shown)
{
    const int fd = openForListing(dirfd);
    if (fd < 0) {
        return {};
    }
    const std::shared_ptr<const KeyedSort> order = KeyedSort::withTableShared();
    QStringList names = listSubFoldersOf(fd, order->hasCollator() ? order.get() : nullptr, shown);
    ::close(fd);
    if (!order->hasCollator()) {
        NameOrder::sort(&names);
    }
    return names;
}

bool UnixFileSystem::hasSubFolderAt(int dirfd, const QString& name)
{
    const int fd = openForListing(dirfd);
    if (fd < 0) {
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    const bool found = readsSubFolder(dir, name);
    ::closedir(dir);
    return found;
}

qint64 UnixFileSystem::changeStamp(const QString& folder)
{
    struct stat st;
    if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return -1;
    }
    return folderStamp(st);
}

bool UnixFileSystem::isDirectory(const QString& path)
{
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UnixFileSystem::isFile(const QString& path)
{
    struct stat st;
    return !isHiddenName(lastComponent(path)) && ::stat(native(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

bool UnixFileSystem::pathExists(const QString& path)
{
    struct stat st;
    return !isHiddenName(lastComponent(path)) && ::stat(native(path).constData(), &st) == 0 &&
           (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
}

bool UnixFileSystem::isReplaceable(const QString& path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) == 0) {
        return S_ISREG(st.st_mode);
    }
    return errno == ENOENT;
}

bool UnixFileSystem::entryExists(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

bool UnixFileSystem::isWritableFolder(const QString& path)
{
    const QByteArray name = native(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(name.constData(), W_OK | X_OK) == 0;
}

bool UnixFileSystem::makeDirectory(const QString& path)
{
    return !path.isEmpty() && ::mkdir(native(path).constData(), 0777) == 0;
}

bool UnixFileSystem::removeFile(const QString& path)
{
    return unlinkFile(AT_FDCWD, native(path).constData(), path) == 0;
}

bool UnixFileSystem::replaceFile(const QString& from, const QString& to)
{
    if (renameFile(AT_FDCWD, native(from).constData(), native(to).constData(), from) != 0) {
        return false;
    }
    // Make the rename itself durable: sync the folder that holds the entry.
    const int slash = to.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0    ? to.left(slash)
                           : slash == 0 ? QStringLiteral("/")
                                        : QStringLiteral(".");
    const int dfd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void pauseBeforeRetry()
{
    const timespec pause{0, 5 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

} // namespace

std::unique_ptr<FileHandle> UnixFileSystem::open(const QString& path, OpenMode mode)
{
    return openAt(AT_FDCWD, native(path), mode, path);
}

std::unique_ptr<FileHandle> UnixFileSystem::openAt(int dirfd, const QByteArray& name, OpenMode mode,
                                                   const QString& path)
{
    const bool writing = isWriteMode(mode);
    const bool locking = mode != OpenMode::Read && mode != OpenMode::Write;
    const bool takesOver = mode == OpenMode::WriteExclusive || mode == OpenMode::WriteOwnExclusive;
    const bool ownOnly = mode == OpenMode::WriteOwnExclusive;
    const bool exclusive = mode == OpenMode::ReadExclusive || takesOver;
    // O_NONBLOCK: a FIFO or device at the path must never hang the program.
    // A writer makes a file of its own (O_EXCL), so it never follows a link,
    // never opens what is already there and never has to cut a file to
    // length: some FUSE mounts of Windows shares fail ftruncate on an open
    // file. Readers inside a held folder follow no link either.
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= writing ? (O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW) : O_RDONLY;
    if (dirfd != AT_FDCWD) {
        flags |= O_NOFOLLOW;
    }
    if (name.isEmpty()) {
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_lockWaitMs);
    const auto timeLeft = [&] {
        return std::chrono::steady_clock::now() < deadline;
    };

    for (;;) {
        const int fd = ::openat(dirfd, name.constData(), flags, 0666);
        if (fd < 0) {
            // Something is at the temporary's name: the file of a writer at
            // work, which is waited for, or a leftover of one that crashed
            // (perhaps another user's, perhaps one we may not write), which
            // goes once nobody holds it. Anything else stays, and so fails.
            if (!takesOver || errno != EEXIST) {
                return nullptr;
            }
            switch (removeLeftover(dirfd, name, path, ownOnly)) {
            case Leftover::Kept:
                return nullptr;
            case Leftover::Held:
                if (!timeLeft()) {
                    return nullptr;
                }
                pauseBeforeRetry();
                break;
            case Leftover::Removed:
            case Leftover::Gone:
                // Others may keep putting files there: bounded all the same.
                if (!timeLeft()) {
                    return nullptr;
                }
                break;
            }
            continue;
        }
        auto handle = std::make_unique<UnixFileHandle>(fd);
        // What Write made with O_EXCL is a new regular file, nothing to
        // look at; a reader looks at what it opened, and a temporary's
        // identity is read for its check below.
        struct stat st = {};
        if (mode != OpenMode::Write && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            return nullptr;
        }
        if (locking) {
            LockResult lock = tryLock(fd, exclusive, path);
            while (lock == LockResult::Busy && timeLeft()) {
                pauseBeforeRetry();
                lock = tryLock(fd, exclusive, path);
            }
            // Where locks are not kept at all, the file is used unlocked.
            if (lock == LockResult::Busy || lock == LockResult::Failed) {
                if (writing) {
                    // The file made here goes again, unless whoever holds
                    // it keeps holding it.
                    handle.reset();
                    removeLeftover(dirfd, name, path, ownOnly);
                }
                return nullptr;
            }
        }
        if (takesOver) {
            // Before the lock was held, another writer may have taken the
            // fresh file for a leftover and removed it, and made its own in
            // its place: only the file still at the name is the temporary.
            struct stat current;
            if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(st, current)) {
                if (!timeLeft()) {
                    return nullptr;
                }
                continue;
            }
        }
        return handle;
    }
}

UnixFileSystem::Leftover UnixFileSystem::removeIfUnchanged(int dirfd, const QByteArray& name,
                                                           const struct stat& checked, const QString& path)
{
    struct stat current;
    if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!sameFile(checked, current)) {
        return Leftover::Gone;
    }
    if (unlinkFile(dirfd, name.constData(), path) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    return Leftover::Removed;
}

UnixFileSystem::Leftover UnixFileSystem::removeLeftover(int dirfd, const QByteArray& name,
                                                        const QString& path, bool ownOnly)
{
    // Only a regular file is opened at all: opening a device can have
    // effects of its own.
    struct stat found;
    if (::fstatat(dirfd, name.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!S_ISREG(found.st_mode) || (ownOnly && found.st_uid != ::geteuid())) {
        return Leftover::Kept;
    }
    // Read-only: a file we may not write can still be held and removed.
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    UnixFileHandle held(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (ownOnly && st.st_uid != ::geteuid())) {
        return Leftover::Kept;
    }
    // Held by a writer at work: not a leftover. Where the file system keeps
    // no locks, nobody can tell, and the file goes as a leftover would.
    switch (tryLock(fd, true, path)) {
    case LockResult::Busy:
        return Leftover::Held;
    case LockResult::Failed:
        return Leftover::Kept;
    case LockResult::Locked:
    case LockResult::Unsupported:
        break;
    }
    // Removed while still held, and only while the name is still the file
    // found unheld: no writer can take it between the test and the removal.
    struct stat current;
    if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    if (!sameFile(st, current)) {
        return Leftover::Gone;
    }
    if (unlinkFile(dirfd, name.constData(), path) == 0) {
        return Leftover::Removed;
    }
    if (errno != EBUSY) {
        return errno == ENOENT ? Leftover::Gone : Leftover::Kept;
    }
    // Some FUSE mounts of Windows shares refuse to remove a file that is
    // open. There it is closed first, and then removed only while the name
    // is still the file checked; such a mount refuses as well to remove the
    // file of a writer who took the name meanwhile and holds it open.
    held.close();
    return removeIfUnchanged(dirfd, name, st, path);
}

bool UnixFileSystem::removeUnheldAt(int dirfd, const QByteArray& name, const QString& path)
{
    return !name.isEmpty() && removeLeftover(dirfd, name, path) == Leftover::Removed;
}

bool UnixFileSystem::removeUnheldFile(const QString& path)
{
    return removeUnheldAt(AT_FDCWD, native(path), path);
}

std::unique_ptr<FolderHandle> UnixFileSystem::openFolder(const QString& path)
{
    const QByteArray name = native(path);
    if (name.isEmpty()) {
        return nullptr;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    return UnixFolderHandle::adopt(this, fd, path, false);
}

namespace {

FileSystem::OpenFailure failureOf(int error)
{
    return error == ENOENT || error == ENOTDIR ? FileSystem::OpenFailure::Missing
                                               : FileSystem::OpenFailure::Error;
}

} // namespace

std::unique_ptr<FolderHandle> UnixFileSystem::openProjectFolder(const QString& path, OpenFailure* why)
{
    *why = OpenFailure::Missing;
    QByteArray full = native(path);
    // "P/" names the folder P, as "P" does.
    while (full.size() > 1 && full.endsWith('/')) {
        full.chop(1);
    }
    if (full.isEmpty()) {
        return nullptr;
    }
    const qsizetype slash = full.lastIndexOf('/');
    const QByteArray name = full.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        // The root, or a folder named by its place: no link of anyone's.
        const int fd = ::open(full.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            *why = failureOf(errno);
            return nullptr;
        }
        std::unique_ptr<FolderHandle> folder = UnixFolderHandle::adopt(this, fd, path, true);
        *why = folder ? OpenFailure::None : OpenFailure::Missing;
        return folder;
    }
    const QByteArray parentPath = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : full.left(slash);
    // O_PATH: looked up as opening would, not opened for reading, which on a
    // share is a request of its own and a handle the server keeps.
    const int parent = ::open(parentPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        *why = failureOf(errno);
        return nullptr;
    }
    int fd = ::openat(parent, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        *why = failureOf(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        ::close(parent);
        return nullptr;
    }
    if (S_ISLNK(st.st_mode)) {
        // The link's owner and its text are read through one descriptor of
        // the link itself: a link put at the name in between is never read
        // as the one whose owner was checked.
        char target[PATH_MAX + 1];
        // The user's own, or the administrator's, who could change anything anyway.
        const bool trusted = st.st_uid == ::geteuid() || st.st_uid == 0;
        const ssize_t length = trusted ? ::readlinkat(fd, "", target, sizeof target - 1) : ssize_t(-1);
        ::close(fd);
        fd = -1;
        if (!trusted) {
            *why = OpenFailure::ForeignLink;
        } else if (length < 0) {
            *why = failureOf(errno);
        } else {
            target[length] = '\0';
            // Where the user's own link leads, as they made it; a relative
            // one from the folder that holds it.
            fd = ::openat(parent, target, O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                *why = failureOf(errno);
            }
        }
    } else if (!S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
    }
    ::close(parent);
    if (fd < 0) {
        return nullptr;
    }
    std::unique_ptr<FolderHandle> folder = UnixFolderHandle::adopt(this, fd, path, true);
    *why = folder ? OpenFailure::None : OpenFailure::Missing;
    return folder;
}

bool UnixFileSystem::folderIdentity(const QString& path, FileIdentity* identity)
{
    *identity = {};
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0) {
        return failureOf(errno) == OpenFailure::Missing;
    }
    if (S_ISDIR(st.st_mode)) {
        *identity = {quint64(st.st_dev), quint64(st.st_ino)};
    }
    return true;
}

UnixFileSystem::LockResult UnixFileSystem::tryLock(int fd, bool exclusive, const QString& path)
{
    Q_UNUSED(path);
    for (;;) {
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
            return LockResult::Locked;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EWOULDBLOCK:
            return LockResult::Busy;
        case ENOLCK:
        case EOPNOTSUPP:
        case ENOSYS:
            return LockResult::Unsupported;
        default:
            return LockResult::Failed;
        }
    }
}

int UnixFileSystem::truncateFile(int fd, qint64 length, const QString& path)
{
    Q_UNUSED(path);
    return ::ftruncate(fd, off_t(length));
}

int UnixFileSystem::unlinkFile(int dirfd, const char* name, const QString& path)
{
    Q_UNUSED(path);
    return ::unlinkat(dirfd, name, 0);
}

int UnixFileSystem::fileSystemStatus(int fd, struct statvfs* status, const QString& path)
{
    Q_UNUSED(path);
    return ::fstatvfs(fd, status);
}

int UnixFileSystem::renameFile(int dirfd, const char* from, const char* to, const QString& path)
{
    Q_UNUSED(path);
    return ::renameat(dirfd, from, dirfd, to);
}

int UnixFileSystem::renameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                                    const QString& path)
{
    Q_UNUSED(path);
    return ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
}

bool UnixFileSystem::refusedNoReplace(quint64 device)
{
    const std::lock_guard<std::mutex> lock(m_refusalsMutex);
    return std::find(m_noReplaceRefusals.begin(), m_noReplaceRefusals.end(), device) !=
           m_noReplaceRefusals.end();
}

void UnixFileSystem::rememberNoReplace(quint64 device, bool refused)
{
    const std::lock_guard<std::mutex> lock(m_refusalsMutex);
    const auto known = std::find(m_noReplaceRefusals.begin(), m_noReplaceRefusals.end(), device);
    if (refused && known == m_noReplaceRefusals.end()) {
        m_noReplaceRefusals.push_back(device);
    } else if (!refused && known != m_noReplaceRefusals.end()) {
        m_noReplaceRefusals.erase(known);
    }
}

bool UnixFileSystem::renamesOpenFiles(int fd, const QString& path)
{
    Q_UNUSED(path);
    // FUSE's magic number, as <linux/magic.h> gives it.
    constexpr decltype(statfs::f_type) fuseMagic = 0x65735546;
    struct statfs status;
    return ::fstatfs(fd, &status) != 0 || status.f_type != fuseMagic;
}

bool UnixFileSystem::renamesOpenFiles(const QString& folder)
{
    const int fd = ::open(native(folderPath(folder)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    const bool renames = renamesOpenFiles(fd, folder);
    ::close(fd);
    return renames;
}
