/*
 * Walks a process table by descriptors and answers with the first match. find opens the table and
 * lends each process's folder to its visitor, which can hand that descriptor on to findDescriptor,
 * read, commandLine or linkTarget; they resolve names relative to it. Whatever cannot be opened or
 * read comes back as false or as empty bytes, just like a plain absence.
 */
#include <platform/unix/ProcessTable.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

bool isProcessName(const char* name)
{
    // Without this test an empty name would pass the loop below and count as a number.
    if (*name == '\0') {
        return false;
    }
    for (; *name; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Each entry of the open folder but . and .., until visit returns true;
// takes the descriptor over.
bool findEntry(int folder, const std::function<bool(const char* name)>& visit)
{
    // On success the stream owns the descriptor and closedir closes it; after a failure it is
    // still ours to close.
    DIR* dir = ::fdopendir(folder);
    if (!dir) {
        ::close(folder);
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* d = ::readdir(dir);
        if (!d) {
            break;
        }
        // The name lives in the stream's buffer, good only until the next readdir, so visit has to
        // copy what it keeps.
        found = !isDotOrDotDot(d->d_name) && visit(d->d_name);
    }
    ::closedir(dir);
    return found;
}

} // namespace

ProcessTable::ProcessTable(QByteArray root) : m_root(std::move(root)) {}

bool ProcessTable::find(const std::function<bool(int process)>& visit) const
{
    const int table = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (table < 0) {
        return false;
    }
    const long self = long(::getpid());
    // findEntry owns table from here on, yet openat may still use it in the visitor, as closedir
    // runs only after the last visit.
    return findEntry(table, [&](const char* name) {
        if (!isProcessName(name) || std::strtol(name, nullptr, 10) == self) {
            return false;
        }
        const int process = ::openat(table, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (process < 0) {
            return false; // ended since it was listed
        }
        const bool found = visit(process);
        ::close(process);
        return found;
    });
}

bool ProcessTable::findDescriptor(int process,
                                  const std::function<bool(int descriptors, const char* name)>& visit)
{
    const int descriptors = ::openat(process, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0) {
        return false; // another user's process, or one that has ended
    }
    return findEntry(descriptors, [&](const char* name) { return visit(descriptors, name); });
}

QByteArray ProcessTable::read(int process, const char* name, qsizetype limit)
{
    const int fd = ::openat(process, name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes;
    char buffer[4096];
    while (bytes.size() < limit) {
        // The request shrinks to what limit leaves: with a limit of 5000, a full first read of
        // 4096 leaves 904 for the next.
        const qsizetype wanted = std::min<qsizetype>(qsizetype(sizeof buffer), limit - bytes.size());
        const ssize_t n = ::read(fd, buffer, std::size_t(wanted));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An error ends the loop as the end of the file does, and the bytes read before it are
        // still returned.
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

QByteArray ProcessTable::commandLine(int process)
{
    return read(process, "cmdline", MaxCommandLine);
}

QByteArray ProcessTable::linkTarget(int folder, const char* name)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name, buffer, sizeof buffer);
    // A target that fills the buffer may be cut short: no use as a name.
    if (n < 0 || std::size_t(n) >= sizeof buffer) {
        return {};
    }
    // readlinkat writes no terminating NUL, so the length must come from n.
    return QByteArray(buffer, n);
}
