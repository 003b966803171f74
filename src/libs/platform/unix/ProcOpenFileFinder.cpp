#include <platform/unix/ProcOpenFileFinder.h>

#include <platform/unix/ProcessTable.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Whether name, followed if it is a link, is the file. The attributes the
// kernel has cached are enough for a file's identity, so a network mount
// whose server has gone away is not asked for them.
bool isFile(int folder, const char* name, const FolderHandle::Identity& file)
{
    struct statx st;
    if (::statx(folder, name, AT_STATX_DONT_SYNC, STATX_INO, &st) != 0) {
        return false;
    }
    return quint64(makedev(st.stx_dev_major, st.stx_dev_minor)) == file.device &&
           quint64(st.stx_ino) == file.inode;
}

// Runs of separators as one: "a//b" and "a/b" name the same file.
QByteArray collapseSeparators(const QByteArray& path)
{
    QByteArray out;
    out.reserve(path.size());
    for (const char c : path) {
        if (c != '/' || !out.endsWith('/')) {
            out.append(c);
        }
    }
    return out;
}

QByteArray lastComponent(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Whether a descriptor of the process is the file. stat through the
// /proc link reaches the file the descriptor holds without opening it, so a
// FIFO or a device held by the process never blocks the look.
bool holdsDescriptorOf(int process, const FolderHandle::Identity& file)
{
    return ProcessTable::findDescriptor(
        process, [&file](int descriptors, const char* name) { return isFile(descriptors, name, file); });
}

struct Target
{
    FolderHandle::Identity file;
    QByteArray path;     // separators collapsed
    QByteArray fileName; // its last component
};

// Whether an argument of the process names the file: the same path, or
// another path to the same file under its own name (a relative one from the
// process's working folder, a link to the folder). Only arguments ending with
// the file's name are looked up, so the look never wanders into unrelated
// paths (an automount, a network mount that hangs).
bool namesOnCommandLine(int process, const Target& target)
{
    const QByteArray commandLine = ProcessTable::commandLine(process);
    for (const QByteArray& argument : commandLine.split('\0')) {
        const QByteArray path = ProcOpenFileFinder::argumentPath(argument);
        if (path.isEmpty()) {
            continue;
        }
        if (collapseSeparators(path) == target.path) {
            return true;
        }
        if (!target.file.isKnown() || lastComponent(path) != target.fileName) {
            continue;
        }
        const QByteArray resolved = path.startsWith('/') ? path : QByteArray("cwd/") + path;
        if (isFile(process, resolved.constData(), target.file)) {
            return true;
        }
    }
    return false;
}

} // namespace

QByteArray ProcOpenFileFinder::argumentPath(const QByteArray& argument)
{
    if (argument.startsWith('/') || !argument.contains(':')) {
        return argument;
    }
    if (!argument.left(5).toLower().startsWith("file:")) {
        // Another scheme's URL names no local file; anything else (an
        // option, a Windows path) is taken as it is.
        return argument.contains("://") ? QByteArray() : argument;
    }
    QByteArray rest = argument.mid(5);
    if (rest.startsWith("//")) {
        // The host is empty or names this computer.
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2).toLower();
        if (slash < 0 || (!host.isEmpty() && host != "localhost")) {
            return {};
        }
        rest = rest.mid(slash);
    }
    if (!rest.startsWith('/')) {
        return {};
    }
    const qsizetype query = rest.indexOf('?');
    const qsizetype fragment = rest.indexOf('#');
    const qsizetype end = query >= 0 && (fragment < 0 || query < fragment) ? query : fragment;
    if (end >= 0) {
        rest.truncate(end);
    }
    return QByteArray::fromPercentEncoding(rest);
}

bool ProcOpenFileFinder::isOpenByAProcess(const FolderHandle::Identity& file, const QString& path)
{
    return isOpenByAProcess(file, path, nullptr);
}

bool ProcOpenFileFinder::isOpenByAProcess(const FolderHandle::Identity& file, const QString& path,
                                          Reads* reads)
{
    Reads counted;
    Target target;
    target.file = file;
    target.path = collapseSeparators(QFile::encodeName(path));
    target.fileName = lastComponent(target.path);
    if (target.fileName.isEmpty()) {
        return false;
    }
    const uid_t user = ::geteuid();
    const bool found = ProcessTable().find([&](int process) {
        ++counted.processes;
        // The folder belongs to the process's user. A process of this user
        // without a program (exe names none) is a kernel thread, seen by
        // root, or one that has ended: nothing of it names a file.
        struct stat owner;
        char program;
        const bool own = ::fstat(process, &owner) == 0 && owner.st_uid == user;
        if (own && ::readlinkat(process, "exe", &program, 1) < 0 && errno == ENOENT) {
            return false;
        }
        ++counted.commandLines;
        if (namesOnCommandLine(process, target)) {
            return true;
        }
        if (!own || !file.isKnown()) {
            return false;
        }
        ++counted.descriptorFolders;
        return holdsDescriptorOf(process, file);
    });
    if (reads) {
        *reads = counted;
    }
    return found;
}
