#include "UnixFileSystem.h"

#include "NameOrder.h"
#include "UnixFileHandle.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path)
{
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

QStringList UnixFileSystem::files(const QString& folder)
{
    std::vector<RawEntry> raw;
    if (!readFolder(folder, &raw)) {
        return {};
    }
    QStringList names;
    for (const RawEntry& e : raw) {
        if (!isHiddenName(e.name) && e.statOk && S_ISREG(e.st.st_mode) && e.name != QLatin1String(".") &&
            e.name != QLatin1String("..")) {
            names.append(e.name);
        }
    }
    NameOrder::sort(&names);
    return names;
}

QStringList UnixFileSystem::allNonFolderEntries(const QString& folder, bool* ok)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        *ok = false;
        return {};
    }
    const int dfd = ::dirfd(dir);
    QStringList names;
    while (dirent* d = ::readdir(dir)) {
        struct stat st;
        if (::fstatat(dfd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            continue;
        }
        names.append(QFile::decodeName(d->d_name));
    }
    ::closedir(dir);
    *ok = true;
    return names;
}

QStringList UnixFileSystem::subFolderNames(const QString& folder)
{
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) {
        return {};
    }
    const int dfd = ::dirfd(dir);
    NameDecoder decoder;
    QStringList names;
    QStringView name;
    while (const dirent* d = ::readdir(dir)) {
        // Hidden names, "." and ".." among them, are never projects.
        if (d->d_name[0] == '.' || !isFolderEntry(dfd, d) || !decoder.decode(d->d_name, &name)) {
            continue;
        }
        // Copied at its exact size: a decoding buffer would keep room for the bytes.
        names.append(name.toString());
    }
    ::closedir(dir);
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
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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

bool UnixFileSystem::makeDirectory(const QString& path)
{
    return !path.isEmpty() && ::mkdir(native(path).constData(), 0777) == 0;
}

bool UnixFileSystem::removeDirectory(const QString& path)
{
    return ::rmdir(native(path).constData()) == 0;
}

bool UnixFileSystem::removeFile(const QString& path)
{
    return ::unlink(native(path).constData()) == 0;
}

bool UnixFileSystem::copyFile(const QString& from, const QString& to)
{
    const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    UnixFileHandle source(in);
    struct stat st;
    if (::fstat(in, &st) != 0) {
        return false;
    }
    const int out =
        ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        return false;
    }
    UnixFileHandle target(out);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || (n > 0 && !target.write(QByteArrayView(buffer, n)))) {
            ::unlink(native(to).constData());
            return false;
        }
        if (n == 0) {
            break;
        }
    }
    if (!target.close()) {
        ::unlink(native(to).constData());
        return false;
    }
    return true;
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

std::unique_ptr<FileHandle> UnixFileSystem::open(const QString& path, OpenMode mode)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
    case OpenMode::ReadExclusive:
        flags |= O_RDONLY;
        break;
    case OpenMode::Write:
    case OpenMode::WriteExclusive:
        // Cut only once the lock is held, so a file held elsewhere stays whole.
        flags |= O_WRONLY | O_CREAT;
        break;
    }
    const int fd = ::open(native(path).constData(), flags, 0666);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (mode == OpenMode::ReadExclusive || mode == OpenMode::WriteExclusive) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return nullptr;
        }
    }
    if ((mode == OpenMode::Write || mode == OpenMode::WriteExclusive) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<UnixFileHandle>(fd);
}
