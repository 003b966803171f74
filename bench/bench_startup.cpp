#include "BenchSupport.h"

#include <QByteArray>
#include <QByteArrayList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// The program's start-up, each run a process of its own on the offscreen
// platform: from the splash's key, and from the process start, to the main
// window painted with its list; and the peak memory per project, of the
// start-up and of a whole session. The baseline is the same start-up or
// session over an empty projects folder. The key's way to the painted list
// is measured in a real X server too (Xvfb, started here), where the window
// is mapped, exposed and painted as on a desktop.

namespace {

// The X server's display (":N"), empty when none could be started.
QByteArray g_display;
pid_t g_xserver = 0;

void stopXServer()
{
    if (g_xserver > 0) {
        ::kill(g_xserver, SIGTERM);
        ::waitpid(g_xserver, nullptr, 0);
        g_xserver = 0;
    }
}

struct Run
{
    double keyToPaint = 0; // seconds
    double startToPaint = 0;
    long peakKb = 0;
};

// Runs program with args and gives what it printed; a program that fails
// ends the benchmark.
QByteArray runProgram(const char* program, const std::vector<QByteArray>& args, bool onX11 = false)
{
    int out[2];
    if (::pipe(out) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);
    // On the X server: the same environment with the display and platform replaced.
    QByteArrayList environment;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!onX11 || (!entry.startsWith("DISPLAY=") && !entry.startsWith("QT_QPA_PLATFORM="))) {
            environment.append(entry);
        }
    }
    if (onX11) {
        environment.append("DISPLAY=" + g_display);
        environment.append("QT_QPA_PLATFORM=xcb");
    }
    std::vector<char*> envp;
    for (QByteArray& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::abort();
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    QByteArray output;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed: %s\n", program, output.constData());
        std::abort();
    }
    return output;
}

// floor: the driver only walks the folder, as the floor of a listing does.
Run runDriver(int projects, int splashDelayMs, bool floor = false, bool onX11 = false)
{
    const QByteArray spawnTime =
        QByteArray::number(static_cast<qint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::steady_clock::now().time_since_epoch())
                                                   .count()));
    const QByteArray folder = BenchSupport::programFolderWith(projects).toLocal8Bit();
    const QByteArray rows = QByteArray::number(projects);
    const QByteArray output =
        floor
            ? runProgram(STARTUP_DRIVER, {QByteArrayLiteral("--floor"), folder, rows, spawnTime})
            : runProgram(STARTUP_DRIVER, {folder, QByteArray::number(splashDelayMs), rows, spawnTime}, onX11);
    long long keyNs = 0;
    long long startNs = 0;
    Run run;
    if (std::sscanf(output.constData(), "%lld %lld %ld", &keyNs, &startNs, &run.peakKb) != 3) {
        std::fprintf(stderr, "startup_driver said: %s\n", output.constData());
        std::abort();
    }
    run.keyToPaint = double(keyNs) / 1e9;
    run.startToPaint = double(startNs) / 1e9;
    return run;
}

struct Session
{
    double seconds = 0; // from the main window painted to the folder changed
    long peakKb = 0;
};

Session runSession(int projects)
{
    const QByteArray output =
        runProgram(SESSION_DRIVER,
                   {BenchSupport::programFolderWith(projects).toLocal8Bit(), QByteArray::number(projects)});
    long long ns = 0;
    Session session;
    if (std::sscanf(output.constData(), "%lld %ld", &ns, &session.peakKb) != 2) {
        std::fprintf(stderr, "session_driver said: %s\n", output.constData());
        std::abort();
    }
    session.seconds = double(ns) / 1e9;
    return session;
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

// The same in the X server: the main window mapped and exposed, then painted.
void BM_Startup_KeyToPainted_X11(benchmark::State& state)
{
    if (g_display.isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(runDriver(int(state.range(0)), 1000, false, true).keyToPaint);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Startup_KeyToPainted_X11_EmptyFolder(benchmark::State& state)
{
    if (g_display.isEmpty()) {
        state.SkipWithError("no X server (Xvfb) could be started");
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(runDriver(0, 1000, false, true).keyToPaint);
    }
}

// Starts Xvfb on a display it finds free; it tells the number on a pipe.
void startXServer()
{
    int numbers[2];
    if (::pipe(numbers) != 0) {
        return;
    }
    const QByteArray fd = QByteArray::number(numbers[1]);
    const char* xvfb = "/usr/bin/Xvfb";
    std::vector<char*> argv{
        const_cast<char*>(xvfb),        const_cast<char*>("-displayfd"), const_cast<char*>(fd.constData()),
        const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x1024x24"),
        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    const bool started = ::access(xvfb, X_OK) == 0 &&
                         posix_spawn(&g_xserver, xvfb, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(numbers[1]);
    QByteArray number;
    char buffer[32];
    ssize_t n = 0;
    while (started && !number.endsWith('\n') && (n = ::read(numbers[0], buffer, sizeof buffer)) > 0) {
        number.append(buffer, n);
    }
    ::close(numbers[0]);
    if (!started) {
        g_xserver = 0;
        return;
    }
    if (number.trimmed().isEmpty()) {
        stopXServer();
        return;
    }
    g_display = ':' + number.trimmed();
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

// A process of the same program that only walks the folder, as the floor
// of a listing does: its start and the system's reading of the folder.
void BM_Startup_ProcessToPainted_Floor(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(runDriver(int(state.range(0)), 0, true).startToPaint);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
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

// A whole session's peak resident memory (start, create, copy, delete, the
// folder listed anew under another path) above that of the same session
// over an empty folder, per project; each figure from processes of its own.
void BM_SessionPeakMemoryPerProject(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> perProject;
    std::vector<double> peaks;
    for (auto _ : state) {
        const Session empty = runSession(0);
        const Session full = runSession(n);
        perProject.push_back(double(full.peakKb - empty.peakKb) * 1024.0 / n);
        peaks.push_back(double(full.peakKb) / 1024.0);
        state.SetIterationTime(full.seconds);
    }
    std::sort(perProject.begin(), perProject.end());
    std::sort(peaks.begin(), peaks.end());
    state.counters["bytes_per_project"] = perProject[perProject.size() / 2];
    state.counters["peak_MiB"] = peaks[peaks.size() / 2];
}

} // namespace

BENCHMARK(BM_Startup_KeyToPainted)
    ->Apply(BenchSupport::entryCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Startup_KeyToPainted_EmptyFolder)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Startup_KeyToPainted_X11)->Apply(BenchSupport::entryCounts)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Startup_KeyToPainted_X11_EmptyFolder)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Startup_ProcessToPainted)
    ->Apply(BenchSupport::entryCounts)
    ->UseManualTime()
    ->Iterations(5)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_Startup_ProcessToPainted_Floor)
    ->Apply(BenchSupport::entryCounts)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_Startup_ProcessToPainted_EmptyFolder)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PeakMemoryPerProject)->Apply(BenchSupport::entryCounts)->UseManualTime()->Iterations(3);
BENCHMARK(BM_SessionPeakMemoryPerProject)->Apply(BenchSupport::entryCounts)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    BenchSupport::useRussianLocale();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::AddCustomContext("Qt platform", "offscreen");
    benchmark::Initialize(&argc, argv);
    startXServer();
    benchmark::AddCustomContext("X server for the _X11 benchmarks",
                                g_display.isEmpty() ? "none" : "Xvfb " + g_display.toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopXServer();
    return 0;
}
