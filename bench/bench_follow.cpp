#include "BareList.h"
#include "BenchApplication.h"
#include "BenchSupport.h"
#include "DialogDriver.h"
#include "FaultyFileSystem.h"
#include "ShownMainWindow.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <mainwindow/FolderFollower.h>
#include <mainwindow/MainWindow.h>
#include <platform/Platform.h>
#include <platform/ProcessMemory.h>
#include <platformgui/BackgroundWork.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

// The main window following its projects folder: the processor time it
// takes while nobody touches it, and the time from a change of the folder
// (a project folder made or removed, as another process or computer would)
// to the list painted with it; beside the least either can be: an idle
// event loop with a bare list of the same names, and a listing into a bare
// list. Local disk: told by the system (inotify). Share: the tests'
// file-system double around the real one says the folder has no change
// notification, so the window looks at the held folder's stamp every second
// ("coarse": and lists it now and then, as on a FUSE share).

namespace {

enum Kind
{
    Notified = 0,
    Stamp = 1,
    Coarse = 2,
};

const char* kindName(int kind)
{
    switch (kind) {
    case Notified:
        return "local disk, notified";
    case Stamp:
        return "share, stamp polled";
    default:
        return "FUSE share, stamp polled, listed every 15 s or more";
    }
}

// Idle time measured, scaled to a minute; a whole minute where the folder
// is also listed now and then (every 15 s, a large one less often).
constexpr int IdleMs = 20000;
int idleMsOf(int kind)
{
    return kind == Coarse ? 60000 : IdleMs;
}

// The double in place for a share's kinds, counting the folder's listings
// and stamps; the real file system on a local disk.
struct Folder
{
    Folder(int kind, const QString& projects) : m_projects(projects)
    {
        if (kind == Notified) {
            return;
        }
        share.emplace();
        share->noChangeNotice = true;
        share->coarseStamps = kind == Coarse;
        share->beforeStep = [this](const QString& step, const QString& path) {
            if (path != m_projects && path != m_projects + QLatin1Char('/')) {
                return;
            }
            if (step == QLatin1String("list")) {
                ++listings;
            } else if (step == QLatin1String("stamp")) {
                ++stamps;
            }
        };
        Services services = Platform::services();
        services.fileSystem = &*share;
        scope.emplace(services);
    }
    ~Folder()
    {
        scope.reset();
        if (share) {
            share->beforeStep = nullptr;
        }
    }

    QString m_projects;
    std::optional<FaultyFileSystem> share;
    std::optional<ScopedServices> scope;
    std::atomic<int> listings{0};
    std::atomic<int> stamps{0};
};

// The event loop for that long, nothing else.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double processSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The main window over n projects, shown, painted, its selection's data read.
struct SettledMainWindow : ShownMainWindow
{
    explicit SettledMainWindow(int n) : ShownMainWindow(n) { settle(); }
    // The event loop until the list has that many rows, then one repaint.
    bool waitForCount(int count, int timeoutMs) const
    {
        QElapsedTimer limit;
        limit.start();
        while (list->count() != count && limit.elapsed() < timeoutMs) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        }
        list->viewport()->repaint();
        return list->count() == count;
    }
};

void perIdleMinute(benchmark::State& state, double cpuSeconds, int idleMs)
{
    const double perMinute = cpuSeconds * 60000.0 / idleMs;
    state.SetIterationTime(perMinute);
    state.counters["cpu_ms_per_idle_min"] = perMinute * 1000;
}

// Processor time of the whole process (every thread) while the window sits
// idle following its folder, per minute.
void BM_FollowIdle(benchmark::State& state)
{
    const int n = int(state.range(0));
    const int kind = int(state.range(1));
    state.SetLabel(kindName(kind));
    Folder folder(kind, BenchSupport::projectsFolderWith(n));
    SettledMainWindow window(n);
    // The folder's kind asked and its first looks over.
    idle(2 * int(FolderFollower::pollInterval().count()));
    window.settle();
    for (auto _ : state) {
        const int listings = folder.listings;
        const int stamps = folder.stamps;
        const int idleMs = idleMsOf(kind);
        const double before = processSeconds();
        idle(idleMs);
        perIdleMinute(state, processSeconds() - before, idleMs);
        state.counters["listings_per_min"] = (folder.listings - listings) * 60000.0 / idleMs;
        state.counters["stamps_per_min"] = (folder.stamps - stamps) * 60000.0 / idleMs;
    }
}

void BM_FollowIdle_Baseline(benchmark::State& state)
{
    BareList list;
    list.refresh(BenchSupport::projectsFolderWith(int(state.range(0))));
    idle(100);
    for (auto _ : state) {
        const double before = processSeconds();
        idle(IdleMs);
        perIdleMinute(state, processSeconds() - before, IdleMs);
    }
}

QString changedName(int serial)
{
    return BenchSupport::freshName(900000 + serial);
}

// From a project folder made (or removed) in the projects folder to the
// list painted with it (without it); each iteration makes one and removes
// it, each timed, at another moment between two looks at the stamp.
void BM_FollowChange(benchmark::State& state)
{
    const int n = int(state.range(0));
    const int kind = int(state.range(1));
    state.SetLabel(kindName(kind));
    const QString projects = BenchSupport::projectsFolderWith(n);
    Folder folder(kind, projects);
    SettledMainWindow window(n);
    idle(2 * int(FolderFollower::pollInterval().count()));
    window.settle();
    int serial = 0;
    int listings = 0;
    const int timeoutMs = 60000;
    for (auto _ : state) {
        // Made at odd iterations, removed at the even ones.
        const bool make = ++serial % 2 == 1;
        const QString path = projects + QLatin1Char('/') + changedName(make ? serial : serial - 1);
        const int count = window.list->count() + (make ? 1 : -1);
        idle(int(serial * FolderFollower::pollInterval().count() / 7 %
                 FolderFollower::pollInterval().count()));
        const int listingsBefore = folder.listings;
        QElapsedTimer shown;
        shown.start();
        const bool changed = make ? QDir().mkdir(path) : QDir().rmdir(path);
        if (!changed || !window.waitForCount(count, timeoutMs)) {
            state.SkipWithError("the change did not show");
            break;
        }
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
        listings += folder.listings - listingsBefore;
        window.settle();
    }
    if (serial % 2 == 1) {
        QDir().rmdir(projects + QLatin1Char('/') + changedName(serial));
    }
    state.counters["listings_per_change"] = double(listings) / std::max(1, serial);
}

// The least a change shown can cost: a listing of the folder into a bare list.
void BM_FollowChange_Baseline(benchmark::State& state)
{
    const QString projects = BenchSupport::projectsFolderWith(int(state.range(0)));
    BareList list;
    list.refresh(projects);
    int serial = 0;
    for (auto _ : state) {
        const QString path = projects + QLatin1Char('/') + changedName(++serial);
        QElapsedTimer shown;
        shown.start();
        QDir().mkdir(path);
        list.refresh(projects);
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        QDir().rmdir(path);
        state.ResumeTiming();
    }
}

// A line of /proc/self/status, in bytes.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// The peak the process reaches from now on starts at what it holds now
// (Linux: 5 written to clear_refs resets VmHWM).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// How far above what it held before the window's memory goes while a
// change of the folder is listed and shown, per project: following (the old
// list shown meanwhile), and, as the baseline, a refresh (the old list let
// go of first, the list empty meanwhile).
void followedPeak(benchmark::State& state, bool refresh)
{
    const int n = int(state.range(0));
    const QString projects = BenchSupport::projectsFolderWith(n);
    SettledMainWindow window(n);
    idle(2 * int(FolderFollower::pollInterval().count()));
    window.settle();
    int serial = 0;
    for (auto _ : state) {
        const QString path = projects + QLatin1Char('/') + changedName(++serial);
        const int count = window.list->count() + 1;
        ProcessMemory::returnFreed();
        if (!resetPeak()) {
            state.SkipWithError("the peak cannot be reset (/proc/self/clear_refs)");
            break;
        }
        const qint64 before = statusBytes("VmRSS");
        QDir().mkdir(path);
        if (refresh) {
            window.form->refreshProjectList();
        }
        if (!window.waitForCount(count, 60000)) {
            state.SkipWithError("the change did not show");
            break;
        }
        const qint64 peak = statusBytes("VmHWM");
        state.SetIterationTime(double(peak - before) / n);
        state.counters["peak_above_B_per_project"] = double(peak - before) / n;
        state.counters["held_before_MiB"] = double(before) / (1 << 20);
        state.counters["peak_MiB"] = double(peak) / (1 << 20);
        window.settle();
        QDir().rmdir(path);
        window.form->refreshProjectList();
        window.settle();
    }
}

void BM_FollowPeakMemory(benchmark::State& state)
{
    followedPeak(state, false);
}

void BM_FollowPeakMemory_Refresh(benchmark::State& state)
{
    followedPeak(state, true);
}

void sizesAndKinds(benchmark::internal::Benchmark* b, std::initializer_list<int> kinds)
{
    for (const int n : {1000, 1000000}) {
        for (const int kind : kinds) {
            b->Args({n, kind});
        }
    }
}

} // namespace

BENCHMARK(BM_FollowIdle)
    ->Apply([](benchmark::internal::Benchmark* b) {
        sizesAndKinds(b, {Notified, Stamp, Coarse});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FollowIdle_Baseline)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FollowChange)
    ->Apply([](benchmark::internal::Benchmark* b) {
        sizesAndKinds(b, {Notified, Stamp});
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FollowChange_Baseline)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// The time column is the bytes per project above what was held before.
BENCHMARK(BM_FollowPeakMemory)->Arg(1000000)->UseManualTime()->Iterations(1);
BENCHMARK(BM_FollowPeakMemory_Refresh)->Arg(1000000)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    // Set up as the program sets it up.
    const BenchApplication app(argc, argv);
    benchmark::AddCustomContext("idle time measured",
                                std::to_string(IdleMs / 1000) +
                                    " s, scaled to a minute (the FUSE share's: a whole minute)");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
