#include "BenchSupport.h"

#include <core/DescriptionFile.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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
    const char* applied = std::setlocale(LC_ALL, "");
    benchmark::AddCustomContext("LC_ALL", "ru_RU.UTF-8");
    benchmark::AddCustomContext("C library locale", applied ? applied : "ru_RU.UTF-8 not installed");
    benchmark::AddCustomContext("Qt locale", QLocale().name().toStdString());
}

QString BenchSupport::freshName(int serial)
{
    return QStringLiteral("Новый проект %1").arg(serial);
}

QString BenchSupport::programFolderWith(int n)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    std::unique_ptr<QTemporaryDir>& dir = made[n];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/ardenta-bench-XXXXXX"));
        const QByteArray root = QFile::encodeName(dir->path());
        ::mkdir((root + "/Config").constData(), 0777);
        writeAll(root + "/Config/orla.xls", QByteArray(64 * 1024, 'x'), false);
        ::mkdir((root + "/Projects").constData(), 0777);
        // Made in shuffled order, so readdir does not hand the names out sorted.
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(12345));
        for (const int i : order) {
            const QString name = projectName(i);
            const QByteArray folder = root + "/Projects/" + QFile::encodeName(name);
            ::mkdir(folder.constData(), 0777);
            writeAll(folder + "/descr",
                     DescriptionFile::encode({name, QStringLiteral("Иванов И.И."),
                                              QStringLiteral("ООО «Заказчик»"),
                                              QStringLiteral("Описание проекта.")}),
                     false);
        }
        ::sync();
    }
    return dir->path();
}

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
    const int dfd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_name[0] == '.') {
            continue;
        }
        bool folderEntry = d->d_type == DT_DIR;
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            struct stat st;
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
        if (d->d_type != DT_REG) {
            continue;
        }
        const int in = ::open((source + '/' + d->d_name).constData(), O_RDONLY | O_CLOEXEC);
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

void BenchSupport::entryCounts(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 100000);
}
