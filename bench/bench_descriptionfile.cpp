/*
 * Times ProjectRecord's save and load against plain file calls on one description file. Each
 * benchmark builds its own ProjectFolder in a temporary directory, outside the timed loop, and
 * passes the description length as its argument. Throughput is reported from the encoded size in
 * all four, so program and baseline figures compare directly.
 */
#include "BenchSupport.h"
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

// Saving and loading a project's description file, beside a plain write
// (flushed to the disk and renamed into place) and a plain read of the same
// bytes: what the user waits for when a project is saved or selected.

namespace {

ProjectData sampleFields(int descriptionLength)
{
    QString description;
    // Whole sentences of 48 characters are appended, then the excess is cut: for 100 the text
    // grows to 48, 96, 144 and is truncated to 100.
    while (description.size() < descriptionLength) {
        description += QStringLiteral("Строительство склада, срок окупаемости 3 года.\r\n");
    }
    description.truncate(descriptionLength);
    return {QStringLiteral("Склад"), QStringLiteral("Иванов И.И."), QStringLiteral("ООО «Ромашка»"),
            description};
}

struct ProjectFolder
{
    explicit ProjectFolder(int descriptionLength) : fields(sampleFields(descriptionLength))
    {
        QDir(dir.path()).mkdir(QStringLiteral("Склад"));
        folder = dir.path() + QStringLiteral("/Склад");
        bytes = DescriptionFile::encode(fields);
        // The file holds the program's own encoding, so load() can parse it and bytes.size() is
        // its exact length on disk.
        BenchSupport::baselineWriteFile(folder + QStringLiteral("/descr"), bytes);
    }
    QTemporaryDir dir;
    ProjectData fields;
    QString folder;
    QByteArray bytes;
};

void BM_SaveProject(benchmark::State& state)
{
    ProjectFolder project(int(state.range(0)));
    // Loaded first: a record saves only into the folder it was loaded from.
    ProjectRecord record;
    if (!record.load(project.folder).succeeded()) {
        state.SkipWithError("the project could not be loaded");
        return;
    }
    record.setCreator(project.fields.creator);
    record.setInitiator(project.fields.initiator);
    record.setDescription(project.fields.description);
    for (auto _ : state) {
        if (!record.save().succeeded()) {
            state.SkipWithError("the project was not saved");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * project.bytes.size());
}

void BM_SaveProject_Baseline(benchmark::State& state)
{
    ProjectFolder project(int(state.range(0)));
    const QString target = project.folder + QStringLiteral("/descr");
    for (auto _ : state) {
        BenchSupport::baselineWriteFile(target, project.bytes);
    }
    state.SetBytesProcessed(state.iterations() * project.bytes.size());
}

void BM_LoadProject(benchmark::State& state)
{
    ProjectFolder project(int(state.range(0)));
    ProjectRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.load(project.folder).succeeded());
    }
    state.SetBytesProcessed(state.iterations() * project.bytes.size());
}

void BM_LoadProject_Baseline(benchmark::State& state)
{
    ProjectFolder project(int(state.range(0)));
    // Path and buffer are prepared once, leaving only open, read and close in the timing.
    const QByteArray path = QFile::encodeName(project.folder + QStringLiteral("/descr"));
    // One byte more than the file, so a single read has room for all of it.
    QByteArray buffer(project.bytes.size() + 1, Qt::Uninitialized);
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        benchmark::DoNotOptimize(::read(fd, buffer.data(), size_t(buffer.size())));
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * project.bytes.size());
}

} // namespace

// The argument counts characters of the description, not bytes of the file. Real time is used
// because waiting for the disk takes no processor time.
BENCHMARK(BM_SaveProject)->Arg(100)->Arg(32767)->UseRealTime();
BENCHMARK(BM_SaveProject_Baseline)->Arg(100)->Arg(32767)->UseRealTime();
BENCHMARK(BM_LoadProject)->Arg(100)->Arg(32767)->UseRealTime();
BENCHMARK(BM_LoadProject_Baseline)->Arg(100)->Arg(32767)->UseRealTime();

int main(int argc, char** argv)
{
    // No QApplication is made here: only files and records are exercised, no windows.
    BenchSupport::useRussianLocale();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
