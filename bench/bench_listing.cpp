#include "BenchSupport.h"
#include <core/ProjectStore.h>

#include <benchmark/benchmark.h>

// The listing of project names and the existence test, each beside the
// least such an operation must do, on folders of 10^3 to 10^5 projects.

namespace {

void countItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_ProjectNames(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    for (auto _ : state) {
        const QStringList names = ProjectStore::projectNames(folder);
        benchmark::DoNotOptimize(names.constData());
    }
    countItems(state);
}

void BM_ProjectNames_Baseline(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    for (auto _ : state) {
        const QStringList names = BenchSupport::baselineListing(folder);
        benchmark::DoNotOptimize(names.constData());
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
        const QStringList names = listing(folder);
        benchmark::DoNotOptimize(names.constData());
    }
    countItems(state);
}

void BM_ProjectNames_Cold(benchmark::State& state)
{
    coldListing(state, &ProjectStore::projectNames);
}

void BM_ProjectNames_Cold_Baseline(benchmark::State& state)
{
    coldListing(state, &BenchSupport::baselineListing);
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

BENCHMARK(BM_ProjectNames)->Apply(BenchSupport::entryCounts)->Complexity(benchmark::oNLogN)->UseRealTime();
BENCHMARK(BM_ProjectNames_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_ProjectNames_Cold)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProjectNames_Cold_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_ProjectExists)->Apply(BenchSupport::entryCounts)->Complexity(benchmark::oN)->UseRealTime();
BENCHMARK(BM_ProjectExists_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oN)
    ->UseRealTime();

int main(int argc, char** argv)
{
    BenchSupport::useRussianLocale();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
