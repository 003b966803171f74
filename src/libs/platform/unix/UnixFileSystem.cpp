#include <platform/unix/UnixFileSystem.h>

#include <platform/NameOrder.h>
#include <platform/unix/UnixFileHandle.h>
#include <platform/unix/UnixFolderHandle.h>

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <system_error>
#include <thread>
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

// A name the program can show and use again as a path: one that is valid in
// the file names' encoding. Any other would come back as another path.
class NameDecoder
{
public:
    // The name as a view into the decoder's buffer, valid until the next call.
    bool decode(const char* raw, QStringView* name)
    {
        const QByteArrayView bytes(raw);
        // A leading byte-order mark would be dropped by the decoding.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            return false;
        }
        const QChar* end = m_decoder.appendToBuffer(m_buffer, bytes);
        if (m_decoder.hasError()) {
            m_decoder.resetState();
            return false;
        }
        *name = QStringView(m_buffer, end - m_buffer);
        return true;
    }

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    // A name is at most NAME_MAX bytes, and UTF-8 never takes fewer code
    // units than UTF-16.
    QChar m_buffer[NAME_MAX + 1];
};

// Whether the entry is a folder, or a link to one; the entry's type from the
// listing where it tells, a stat only where it cannot.
bool isFolderEntry(int dfd, const dirent* d)
{
    switch (d->d_type) {
    case DT_DIR:
        return true;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st;
        return ::fstatat(dfd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    default:
        return false;
    }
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

// What one read of a folder returned, and the folders among its entries
// once they are decoded: hidden names, "." and ".." among them, are never
// projects, and neither is a file; only a link or an entry of unknown type
// needs a look, through the folder's descriptor. All its memory is taken
// by the thread that reads, so the threads that decode allocate nothing and
// every name of the list is made where the list is: memory that threads of
// their own would each keep is never taken.
struct ReadChunk
{
    // Large reads: on a share every read of the folder is a round trip.
    static constexpr size_t Size = 128 * 1024;
    struct Span
    {
        uint32_t offset;
        uint32_t length;
    };
    std::unique_ptr<char[]> bytes{new char[Size]};
    size_t length = 0;
    // The decoded names one after the other: UTF-8 never takes fewer code
    // units than UTF-16, so they fit in as many units as the read has bytes.
    std::unique_ptr<char16_t[]> text{new char16_t[Size]};
    std::vector<Span> spans;
    bool decoded = false;

    ReadChunk()
    {
        constexpr size_t SmallestEntry = 24; // an entry of one letter, as getdents64 aligns it
        spans.reserve(Size / SmallestEntry);
    }

    // False at the end of the folder, or on an error, which ends the
    // listing with what was read, as readdir would.
    bool read(int fd)
    {
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, bytes.get(), Size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            length = got > 0 ? size_t(got) : 0;
            return got > 0;
        }
    }

    void decode(int dfd)
    {
        NameDecoder decoder;
        QStringView name;
        uint32_t used = 0;
        for (size_t at = 0; at < length;) {
            // The layout getdents64 fills, as the C library declares it.
            const auto* d = reinterpret_cast<const dirent64*>(bytes.get() + at);
            at += d->d_reclen;
            if (d->d_name[0] == '.') {
                continue;
            }
            if (d->d_type != DT_DIR) {
                struct stat st;
                if ((d->d_type != DT_LNK && d->d_type != DT_UNKNOWN) ||
                    ::fstatat(dfd, d->d_name, &st, 0) != 0 || !S_ISDIR(st.st_mode)) {
                    continue;
                }
            }
            if (decoder.decode(d->d_name, &name)) {
                std::memcpy(text.get() + used, name.utf16(), size_t(name.size()) * sizeof(char16_t));
                spans.push_back({used, uint32_t(name.size())});
                used += uint32_t(name.size());
            }
        }
    }

    // The names, in the order read, at the end of names.
    void appendTo(QStringList* names) const
    {
        const auto* chars = reinterpret_cast<const QChar*>(text.get());
        for (const Span& span : spans) {
            // Made at its exact size.
            names->append(QString(chars + span.offset, span.length));
        }
    }
};

// Decodes what a large listing reads on threads of its own while the
// listing goes on; this thread puts each read's names in the list, in the
// order read, as soon as they are decoded. A folder of a single read is
// decoded where it is listed, without a thread.
class ChunkDecoder
{
public:
    explicit ChunkDecoder(int dfd) : m_dfd(dfd) {}
    ~ChunkDecoder()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }

    void add(std::unique_ptr<ReadChunk> chunk)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(chunk.get());
            m_chunks.push_back(std::move(chunk));
        }
        // One more thread for each read after the first, up to the cores there are.
        if (m_chunks.size() > 1 && m_threads.size() < threadCount()) {
            try {
                m_threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                // No more threads to be had: those there are do the work.
            }
        }
        m_wake.notify_one();
        placeDecoded(false);
    }

    // This thread helps with what is still waiting, then puts in the list
    // whatever is not in it yet.
    QStringList finish()
    {
        while (ReadChunk* chunk = take()) {
            decode(chunk);
        }
        placeDecoded(true);
        return std::move(m_names);
    }

private:
    // Besides the thread that reads: more decode no faster than the system
    // reads.
    static unsigned threadCount()
    {
        constexpr unsigned MaxThreads = 7;
        return std::min(std::max(1u, std::thread::hardware_concurrency()) - 1, MaxThreads);
    }

    ReadChunk* take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) {
            return nullptr;
        }
        ReadChunk* chunk = m_queue.front();
        m_queue.pop_front();
        return chunk;
    }

    void serve()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty()) {
                return;
            }
            ReadChunk* chunk = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            decode(chunk);
        }
    }

    void decode(ReadChunk* chunk)
    {
        chunk->decode(m_dfd);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            chunk->decoded = true;
        }
        m_decoded.notify_all();
    }

    // The decoded reads that follow those in the list, into it; with all,
    // every read, waiting for those still being decoded.
    void placeDecoded(bool all)
    {
        while (m_placed < m_chunks.size()) {
            ReadChunk* next = m_chunks[m_placed].get();
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (all) {
                    m_decoded.wait(lock, [next] { return next->decoded; });
                } else if (!next->decoded) {
                    return;
                }
            }
            next->appendTo(&m_names);
            m_chunks[m_placed].reset();
            ++m_placed;
        }
    }

    const int m_dfd;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_decoded;
    // In the order of the reads; those in the list already are gone.
    std::vector<std::unique_ptr<ReadChunk>> m_chunks;
    std::deque<ReadChunk*> m_queue;
    size_t m_placed = 0;
    bool m_closing = false;
    QStringList m_names;
    std::vector<std::thread> m_threads;
};

} // namespace

QStringList UnixFileSystem::subFolderNames(const QString& folder)
{
    const QByteArray path = native(folder);
    if (path.isEmpty()) {
        return {};
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    QStringList names;
    {
        ChunkDecoder decoder(fd);
        for (;;) {
            auto chunk = std::make_unique<ReadChunk>();
            if (!chunk->read(fd)) {
                break;
            }
            decoder.add(std::move(chunk));
        }
        names = decoder.finish();
    }
    ::close(fd);
    return names;
}

bool UnixFileSystem::hasSubFolder(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return false;
    }
    const int dfd = ::dirfd(dir);
    NameDecoder decoder;
    QStringView entry;
    bool found = false;
    while (const dirent* d = ::readdir(dir)) {
        // The name first: only the one entry that matches needs its type.
        if (isHiddenName(d->d_name) || !decoder.decode(d->d_name, &entry) ||
            entry.compare(name, Qt::CaseInsensitive) != 0 || !isFolderEntry(dfd, d)) {
            continue;
        }
        found = true;
        break;
    }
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
    return ::unlink(native(path).constData()) == 0;
}

bool UnixFileSystem::replaceFile(const QString& from, const QString& to)
{
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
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
    const bool writing = mode == OpenMode::Write || mode == OpenMode::WriteExclusive;
    const bool locking = mode != OpenMode::Read && mode != OpenMode::Write;
    const bool exclusive = mode == OpenMode::ReadExclusive || mode == OpenMode::WriteExclusive;
    // O_NONBLOCK: a FIFO or device at the path must never hang the program;
    // writers never follow a link, so a write cannot land outside its folder,
    // and neither do readers inside a held folder.
    int flags = O_CLOEXEC | O_NONBLOCK;
    flags |= writing ? (O_WRONLY | O_CREAT | O_NOFOLLOW) : O_RDONLY;
    if (dirfd != AT_FDCWD) {
        flags |= O_NOFOLLOW;
    }
    if (name.isEmpty()) {
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_lockWaitMs);

    for (;;) {
        const int fd = ::openat(dirfd, name.constData(), flags, 0666);
        if (fd < 0) {
            return nullptr;
        }
        auto handle = std::make_unique<UnixFileHandle>(fd);
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            return nullptr;
        }
        if (locking) {
            LockResult lock = tryLock(fd, exclusive, path);
            while (lock == LockResult::Busy && std::chrono::steady_clock::now() < deadline) {
                pauseBeforeRetry();
                lock = tryLock(fd, exclusive, path);
            }
            // Where locks are not kept at all, the file is used unlocked.
            if (lock == LockResult::Busy || lock == LockResult::Failed) {
                return nullptr;
            }
        }
        if (mode == OpenMode::WriteExclusive) {
            // The writer that held the lock before may have renamed this file
            // into place meanwhile: then it is someone's finished file, not
            // the temporary at the path, and is left alone.
            struct stat current;
            if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(st, current)) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    return nullptr;
                }
                continue;
            }
        }
        // Cut only once the lock is held, so a file held elsewhere stays whole.
        if (writing && ::ftruncate(fd, 0) != 0) {
            return nullptr;
        }
        return handle;
    }
}

bool UnixFileSystem::removeUnheldAt(int dirfd, const QByteArray& name, const QString& path)
{
    if (name.isEmpty()) {
        return false;
    }
    // Read-only: a file we may not write can still be held and removed.
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    UnixFileHandle held(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    // Held by a writer at work: not a leftover. Where the file system keeps
    // no locks, nobody can tell, and the file goes as a leftover would.
    const LockResult lock = tryLock(fd, true, path);
    if (lock == LockResult::Busy || lock == LockResult::Failed) {
        return false;
    }
    // Removed only while it is still the file held, not one put in its place.
    struct stat current;
    if (::fstatat(dirfd, name.constData(), &current, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, current)) {
        return false;
    }
    return ::unlinkat(dirfd, name.constData(), 0) == 0;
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
    return UnixFolderHandle::adopt(this, fd, path);
}

std::unique_ptr<FileHandle> UnixFileSystem::openInFolder(const QString& folder, const QByteArray& name,
                                                         OpenMode mode, FileIdentity* folderIdentity)
{
    const QByteArray path = native(folder);
    if (path.isEmpty() || name.isEmpty() || name == "." || name == ".." || name.contains('/')) {
        return nullptr;
    }
    // O_PATH: the folder is looked up, as opening a path through it would,
    // but not opened for reading, which on a share is a request of its own.
    const int dfd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        return nullptr;
    }
    struct stat st;
    std::unique_ptr<FileHandle> file;
    if (::fstat(dfd, &st) == 0) {
        *folderIdentity = {quint64(st.st_dev), quint64(st.st_ino)};
        file = openAt(dfd, name, mode, join(folder, FolderHandle::displayName(name)));
    }
    ::close(dfd);
    return file;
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
