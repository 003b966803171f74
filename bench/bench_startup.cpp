#include "BenchSupport.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The program's start-up, each run a process of its own on the offscreen
// platform: from the splash's key, and from the process start, to the main
// window painted with its list; and the peak memory per project. The
// baseline is the same start-up over an empty projects folder.

namespace {

struct Run
{
    double keyToPaint = 0; // seconds
    double startToPaint = 0;
    long peakKb = 0;
};

Run runDriver(int projects, int splashDelayMs)
{
    const QByteArray folder = BenchSupport::programFolderWith(projects).toLocal8Bit();
    const QByteArray delay = QByteArray::number(splashDelayMs);
    const QByteArray rows = QByteArray::number(projects);
    int out[2];
    if (::pipe(out) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const QByteArray spawnTime =
        QByteArray::number(static_cast<qint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::steady_clock::now().time_since_epoch())
                                                   .count()));
    char* args[] = {const_cast<char*>(STARTUP_DRIVER),        const_cast<char*>(folder.constData()),
                    const_cast<char*>(delay.constData()),     const_cast<char*>(rows.constData()),
                    const_cast<char*>(spawnTime.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, STARTUP_DRIVER, &actions, nullptr, args, environ) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char buffer[256] = {};
    ssize_t got = 0;
    ssize_t n = 0;
    while ((n = ::read(out[0], buffer + got, sizeof buffer - 1 - size_t(got))) > 0) {
        got += n;
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    long long keyNs = 0;
    long long startNs = 0;
    Run run;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(buffer, "%lld %lld %ld", &keyNs, &startNs, &run.peakKb) != 3) {
        std::fprintf(stderr, "startup_driver failed: %s\n", buffer);
        std::abort();
    }
    run.keyToPaint = double(keyNs) / 1e9;
    run.startToPaint = double(startNs) / 1e9;
    return run;
}

// The splash up for a second before its key, time for the listing to run.
void BM_Startup_KeyToPainted(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(runDriver(int(state.range(0)), 1000).keyToPaint);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_Startup_KeyToPainted_EmptyFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(runDriver(0, 1000).keyToPaint);
    }
}

// The splash closed at once: the listing has no time of its own.
void BM_Startup_ProcessToPainted(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(runDriver(int(state.range(0)), 0).startToPaint);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_Startup_ProcessToPainted_EmptyFolder(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(runDriver(0, 0).startToPaint);
    }
}

// Peak resident memory above that of an empty folder, per project; each
// figure from a process of its own.
void BM_PeakMemoryPerProject(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> perProject;
    for (auto _ : state) {
        const Run empty = runDriver(0, 0);
        const Run full = runDriver(n, 0);
        perProject.push_back(double(full.peakKb - empty.peakKb) * 1024.0 / n);
        state.SetIterationTime(full.startToPaint);
    }
    std::sort(perProject.begin(), perProject.end());
    state.counters["bytes_per_project"] = perProject[perProject.size() / 2];
}

} // namespace

BENCHMARK(BM_Startup_KeyToPainted)
    ->Apply(BenchSupport::entryCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Startup_KeyToPainted_EmptyFolder)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Startup_ProcessToPainted)
    ->Apply(BenchSupport::entryCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Startup_ProcessToPainted_EmptyFolder)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PeakMemoryPerProject)->Apply(BenchSupport::entryCounts)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    BenchSupport::useRussianLocale();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::AddCustomContext("Qt platform", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
