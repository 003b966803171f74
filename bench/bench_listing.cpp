#include "unix/UnixFileSystem.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>

namespace {

// A projects folder of n sub-folders with Cyrillic names.
QTemporaryDir* projectsFolder(int n)
{
    auto* dir = new QTemporaryDir;
    for (int i = 0; i < n; ++i) {
        QDir(dir->path()).mkdir(QStringLiteral("Проект %1").arg(i));
    }
    return dir;
}

// Baseline: reading the folder's names with readdir, nothing more.
void BM_Readdir(benchmark::State& state)
{
    std::unique_ptr<QTemporaryDir> dir(projectsFolder(int(state.range(0))));
    const QByteArray path = QFile::encodeName(dir->path());
    for (auto _ : state) {
        int count = 0;
        DIR* d = opendir(path.constData());
        while (readdir(d)) {
            ++count;
        }
        closedir(d);
        benchmark::DoNotOptimize(count);
    }
}

// The listing the main window builds its list from: filtered and sorted.
void BM_Entries(benchmark::State& state)
{
    std::unique_ptr<QTemporaryDir> dir(projectsFolder(int(state.range(0))));
    UnixFileSystem fs;
    for (auto _ : state) {
        QStringList names = fs.entries(dir->path());
        benchmark::DoNotOptimize(names.constData());
    }
}

} // namespace

BENCHMARK(BM_Readdir)->Arg(10)->Arg(1000);
BENCHMARK(BM_Entries)->Arg(10)->Arg(1000);

BENCHMARK_MAIN();
