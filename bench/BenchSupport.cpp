/*
 * Builds folders of projects on disk for the benchmarks and carries out the bare system-call
 * counterparts that the program's own code is timed against. programFolderWith hands out one
 * folder per project count and remembers it for the process, so benchmarks asking for the same
 * count share it, and one that adds or removes a project has to put the count back.
 * makeProgramFolder fills a new folder, naming projects by projectName and writing through
 * writeAll. visibleFolders serves twice: as the timed floor of a listing and as the check that a
 * kept folder is complete.
 */
#include "BenchSupport.h"

#include <core/DescriptionFile.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The remainder picks the form and i itself goes into the name, so no two indices share one: 4
// gives "Проект 4", 7 gives "Plan 7".
QString projectName(int i)
{
    // Names as a consultancy gives them: mostly Cyrillic, some Latin, numbered.
    switch (i % 4) {
    case 0:
        return QStringLiteral("Проект %1").arg(i);
    case 1:
        return QStringLiteral("Бизнес-план ООО «Ромашка» %1").arg(i);
    case 2:
        return QStringLiteral("Склад %1 Ёлкино").arg(i);
    default:
        return QStringLiteral("Plan %1").arg(i);
    }
}

// Writes everything in one call; a short write counts as a failure and aborts, so no benchmark
// goes on with a truncated file.
void writeAll(const QByteArray& path, const QByteArray& bytes, bool sync)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::abort();
    }
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        std::abort();
    }
    if (sync) {
        ::fsync(fd);
    }
    ::close(fd);
}

} // namespace

void BenchSupport::useRussianLocale()
{
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    // An empty name makes setlocale read the environment, so LC_ALL has to be set first. Null
    // means the locale is not installed, which goes into the report and does not stop the run.
    const char* applied = std::setlocale(LC_ALL, "");
    benchmark::AddCustomContext("LC_ALL", "ru_RU.UTF-8");
    benchmark::AddCustomContext("C library locale", applied ? applied : "ru_RU.UTF-8 not installed");
    benchmark::AddCustomContext("Qt locale", QLocale().name().toStdString());
}

QString BenchSupport::freshName(int serial)
{
    return QStringLiteral("Новый проект %1").arg(serial);
}

namespace {

// Config/ with the template workbook, and Projects/ with n projects made in
// shuffled order, so readdir does not hand the names out sorted.
void makeProgramFolder(const QByteArray& root, int n)
{
    ::mkdir((root + "/Config").constData(), 0777);
    // 65536 bytes of filler, not flushed here: the single sync at the end covers the whole tree.
    writeAll(root + "/Config/orla.xls", QByteArray(64 * 1024, 'x'), false);
    ::mkdir((root + "/Projects").constData(), 0777);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed repeats the same creation order on each run.
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    for (const int i : order) {
        const QString name = projectName(i);
        const QByteArray folder = root + "/Projects/" + QFile::encodeName(name);
        ::mkdir(folder.constData(), 0777);
        writeAll(
            folder + "/descr",
            DescriptionFile::encode({name, QStringLiteral("Иванов И.И."), QStringLiteral("ООО «Заказчик»"),
                                     QStringLiteral("Описание проекта.")}),
            false);
    }
    ::sync();
}

// The folders that are not hidden, from the listing's types.
long visibleFolders(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // -1 tells a folder that cannot be opened from an empty one, and equals no project count, so
    // programFolderWith then makes the folder.
    if (fd < 0) {
        return -1;
    }
    long count = 0;
    std::vector<char> buffer(128 * 1024);
    long got = 0;
    while ((got = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size())) > 0) {
        for (long at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer.data() + at);
            // Records vary in length, so d_reclen leads to the next one; d still points at the
            // current record.
            at += d->d_reclen;
            count += d->d_name[0] != '.' && d->d_type == DT_DIR;
        }
    }
    ::close(fd);
    return count;
}

} // namespace

QString BenchSupport::programFolderWith(int n)
{
    // paths answers repeated requests; made owns the temporary folders, which are deleted when it
    // is destroyed at normal exit.
    static std::map<int, QString> paths;
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    if (const auto known = paths.find(n); known != paths.end()) {
        return known->second;
    }
    if (n < KeptFrom) {
        std::unique_ptr<QTemporaryDir>& dir = made[n];
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ardenta-bench-XXXXXX"));
        makeProgramFolder(QFile::encodeName(dir->path()), n);
        return paths[n] = dir->path();
    }
    // A large folder is kept for the next run and the other executables:
    // making a million folders takes a while. One whose count is not right
    // (a run killed between a creation and its clean-up) is made anew. The
    // lock keeps two executables from making it at once.
    const QString path = QDir::tempPath() + QStringLiteral("/ardenta-bench-kept-%1").arg(n);
    const QByteArray root = QFile::encodeName(path);
    // The lock file lies beside the folder, not in it, so that removing the folder leaves the lock
    // in place.
    const int lock = ::open((root + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ::flock(lock, LOCK_EX);
    // Counted under the lock: a process that had to wait finds the folder finished by the other
    // and skips making it.
    if (visibleFolders(root + "/Projects") != n) {
        std::fprintf(stderr, "Making %s with %d projects…\n", root.constData(), n);
        QDir(path).removeRecursively();
        ::mkdir(root.constData(), 0777);
        makeProgramFolder(root, n);
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return paths[n] = path;
}

// The sync comes first because the kernel drops only clean pages; unwritten ones would stay
// cached.
bool BenchSupport::dropCaches()
{
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return ok;
}

QStringList BenchSupport::baselineListing(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        return names;
    }
    // This descriptor belongs to dir and is closed by closedir, so it must not be closed
    // separately.
    const int dfd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.') {
            continue;
        }
        bool folderEntry = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            struct stat st;
            // Flag 0 follows links, so a link to a folder is listed, while a dangling one fails
            // the call and is left out.
            folderEntry = ::fstatat(dfd, d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (folderEntry) {
            names.append(QString::fromUtf8(d->d_name));
        }
    }
    ::closedir(dir);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names) {
        keys.push_back(collator.sortKey(name));
    }
    // Indices are sorted instead of names, so that keys and names stay matched: if "Plan 10",
    // "Plan 2" were read in that order, numeric collation turns order {0, 1} into {1, 0}.
    std::vector<qsizetype> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order) {
        sorted.append(names.at(i));
    }
    return sorted;
}

long BenchSupport::floorListing(const QString& folder)
{
    return visibleFolders(QFile::encodeName(folder));
}

// The entry's type is not looked at, so a plain file of that name counts too. A match ends the
// pass early; only a miss reads the whole folder.
bool BenchSupport::baselineExists(const QString& folder, const QString& name)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        return false;
    }
    bool found = false;
    while (const dirent* d = ::readdir(dir)) {
        if (QString::fromUtf8(d->d_name).compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

void BenchSupport::baselineWriteFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary file is in the target's own folder, so the rename stays within one file system
    // and replaces the target in one step, after the data are flushed.
    writeAll(target + ".tmp", bytes, true);
    ::rename((target + ".tmp").constData(), target.constData());
}

void BenchSupport::baselineCopyFolder(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    ::mkdir(target.constData(), 0777);
    DIR* dir = ::opendir(source.constData());
    if (!dir) {
        return;
    }
    char buffer[65536];
    while (const dirent* d = ::readdir(dir)) {
        // Subfolders and links are skipped, as are "." and "..".
        if (d->d_type != DT_REG) {
            continue;
        }
        const int in = ::open((source + '/' + d->d_name).constData(), O_RDONLY | O_CLOEXEC);
        // O_EXCL refuses a file that already exists; the write to the failed descriptor then
        // aborts, so nothing is overwritten.
        const int out =
            ::open((target + '/' + d->d_name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ssize_t n = 0;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0) {
            if (::write(out, buffer, size_t(n)) != n) {
                std::abort();
            }
        }
        ::close(in);
        ::close(out);
    }
    ::closedir(dir);
}

void BenchSupport::removeFolder(const QString& path)
{
    QDir(path).removeRecursively();
}

// Gives 1000, 10000, 100000 and 1000000; the last two reach KeptFrom and so use kept folders.
void BenchSupport::entryCounts(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000);
}
