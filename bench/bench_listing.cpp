#include "BenchSupport.h"
#include <core/ProjectStore.h>
#include <platform/ProcessMemory.h>

#include <benchmark/benchmark.h>

// The listing of project names beside its floor (the system's own pass over
// the folder, nothing decoded or sorted), and the existence test beside the
// least it must do, on folders of 10^3 to 10^6 projects.

namespace {

void countItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// The list is given back outside the timing: freeing a million names is
// the caller's work, whenever it drops them, not the listing's.
void BM_ProjectNames(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    QStringList names;
    for (auto _ : state) {
        names = ProjectStore::projectNames(folder);
        benchmark::DoNotOptimize(names.constData());
        state.PauseTiming();
        names = QStringList();
        state.ResumeTiming();
    }
    countItems(state);
}

void BM_ProjectNames_Floor(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchSupport::floorListing(folder));
    }
    countItems(state);
}

// Cold: the kernel's caches dropped before every listing.
template <typename Listing> void coldListing(benchmark::State& state, Listing listing)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    if (!BenchSupport::dropCaches()) {
        state.SkipWithError("the kernel's caches cannot be dropped here");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        BenchSupport::dropCaches();
        state.ResumeTiming();
        auto result = listing(folder);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result = decltype(result)();
        state.ResumeTiming();
    }
    countItems(state);
}

void BM_ProjectNames_Cold(benchmark::State& state)
{
    coldListing(state, &ProjectStore::projectNames);
}

void BM_ProjectNames_Cold_Floor(benchmark::State& state)
{
    coldListing(state, &BenchSupport::floorListing);
}

// A name that is not there: the whole folder is read.
void BM_ProjectExists(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    const QString name = BenchSupport::freshName(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ProjectStore::containsFolder(folder, name));
    }
    countItems(state);
}

void BM_ProjectExists_Baseline(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    const QString name = BenchSupport::freshName(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchSupport::baselineExists(folder, name));
    }
    countItems(state);
}

} // namespace

// The CPU column is the whole process's processor time, every thread's.
BENCHMARK(BM_ProjectNames)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ProjectNames_Floor)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_ProjectNames_Cold)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProjectNames_Cold_Floor)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oN)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProjectExists)->Apply(BenchSupport::entryCounts)->Complexity(benchmark::oN)->UseRealTime();
BENCHMARK(BM_ProjectExists_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oN)
    ->UseRealTime();

int main(int argc, char** argv)
{
    // Set up as the program sets it up.
    ProcessMemory::prepare();
    BenchSupport::useRussianLocale();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
