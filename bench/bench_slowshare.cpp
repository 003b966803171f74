#include "BenchApplication.h"
#include "BenchSupport.h"
#include "DialogDriver.h"
#include "FaultyFileSystem.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/ProjectStore.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <designkit/TitledFrame.h>
#include <mainwindow/MainWindow.h>
#include <platform/Platform.h>
#include <platformgui/BackgroundWork.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the user waits for over a slow share: every file operation takes
// 20 ms (the tests' file-system double around the real one), and each
// action is timed from the user's key or button to its result shown, with
// the file operations it took and the longest the event loop stood still.
// The baseline of an action is the bare sum of its operations' delays.

namespace {

constexpr int ShareDelayMs = 20;
FaultyFileSystem* g_share = nullptr;
// With ARDENTA_BENCH_TRACE set, the operations of each action's first run
// are printed: which step touched what.
bool g_trace = false;
std::mutex g_traceMutex;
QStringList g_traced;
// Operations an action took, by benchmark, for its baseline.
std::map<std::string, int> g_operations;

struct Measured
{
    double seconds = 0;
    int operations = 0;
    double longestBlockMs = 0;
};

// One action, from start() to the moment shown() first holds: the time,
// the file operations, and the longest gap between two ticks of a 10 ms
// timer, which ticks only while the event loop runs.
class ActionClock
{
public:
    ActionClock()
    {
        m_probe.setTimerType(Qt::PreciseTimer);
        m_probe.setInterval(10);
        QObject::connect(&m_probe, &QTimer::timeout, &m_probe, [this] { tick(); });
        m_check.setInterval(1);
        QObject::connect(&m_check, &QTimer::timeout, &m_check, [this] { check(); });
    }

    // The action begins: the share turns slow and the counts start.
    void start(std::function<bool()> shown)
    {
        if (g_trace) {
            const std::lock_guard<std::mutex> lock(g_traceMutex);
            g_traced.clear();
        }
        m_shown = std::move(shown);
        g_share->delayMs = ShareDelayMs;
        m_operationsBefore = g_share->operations;
        m_elapsed.start();
        m_lastTick = 0;
        m_longestGap = 0;
        m_done = false;
        m_probe.start();
        m_check.start();
    }

    // The event loop until the result is shown; false after a minute without.
    bool waitShown()
    {
        QElapsedTimer limit;
        limit.start();
        while (!m_done && limit.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        g_share->delayMs = 0;
        return m_done;
    }

    Measured result() const { return m_result; }

private:
    void tick()
    {
        const qint64 now = m_elapsed.nsecsElapsed();
        m_longestGap = std::max(m_longestGap, now - m_lastTick);
        m_lastTick = now;
    }
    void check()
    {
        if (m_done || !m_elapsed.isValid() || !m_shown()) {
            return;
        }
        tick();
        m_result = {double(m_elapsed.nsecsElapsed()) / 1e9, g_share->operations - m_operationsBefore,
                    double(m_longestGap) / 1e6};
        g_share->delayMs = 0;
        m_done = true;
        m_probe.stop();
        m_check.stop();
        if (g_trace) {
            const std::lock_guard<std::mutex> lock(g_traceMutex);
            std::fprintf(stderr, "%d operations:\n  %s\n", m_result.operations,
                         qPrintable(g_traced.join(QStringLiteral("\n  "))));
            g_trace = false;
        }
    }

    QTimer m_probe;
    QTimer m_check;
    QElapsedTimer m_elapsed;
    std::function<bool()> m_shown;
    int m_operationsBefore = 0;
    qint64 m_lastTick = 0;
    qint64 m_longestGap = 0;
    bool m_done = false;
    Measured m_result;
};

// The main window over n projects, shown, its first project loaded; set up
// with the share at full speed.
struct SlowShareWindow
{
    explicit SlowShareWindow(int n) : folder(BenchSupport::projectsFolderWith(n))
    {
        g_share->delayMs = 0;
        AppState::setProgramFolder(BenchSupport::programFolderWith(n));
        AppState::resetToDefaults();
        CurrentProject::reset();
        form = std::make_unique<MainWindow>();
        form->show();
        DialogDriver::waitExposed(form.get());
        list = DialogDriver::childOf<ProjectListView>(form.get(), ObjectNames::projectList);
        frame = DialogDriver::childOf<TitledFrame>(form.get(), ObjectNames::projectFrame);
        creator = DialogDriver::childOf<QLineEdit>(form.get(), ObjectNames::creatorBox);
        settle();
    }
    ~SlowShareWindow() { g_share->delayMs = 0; }

    // Whatever the window still reads is read.
    void settle() const
    {
        QElapsedTimer limit;
        limit.start();
        while ((form->isLoadingProject() || BackgroundWork::isWaiting()) && limit.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // The selected entry's data are on screen.
    bool shows(const QString& name) const
    {
        return !form->isLoadingProject() && !BackgroundWork::isWaiting() && list->currentName() == name &&
               frame->caption() == name;
    }
    void select(const QString& name) const
    {
        const int row = int(list->names().indexOf(name));
        list->setCurrentRow(row);
        settle();
    }
    QAbstractButton* button(const char* name) const
    {
        return DialogDriver::childOf<QAbstractButton>(form.get(), name);
    }

    QString folder;
    std::unique_ptr<MainWindow> form;
    ProjectListView* list = nullptr;
    TitledFrame* frame = nullptr;
    QLineEdit* creator = nullptr;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::abort();
    }
}

const QByteArray& workbookBytes()
{
    static const QByteArray bytes(64 * 1024, 'x');
    return bytes;
}

// Down to the next entry, until its data are shown.
Measured selectNext(SlowShareWindow& w, int)
{
    if (w.list->currentRow() + 1 >= w.list->count()) {
        w.list->setCurrentRow(0);
        w.settle();
    }
    const QString next = w.list->names().at(w.list->currentRow() + 1);
    ActionClock clock;
    clock.start([&] { return w.shows(next); });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w.list, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w.list, &release);
    clock.waitShown();
    w.settle();
    return clock.result();
}

// New, the name typed, then Ok (or, for a copy, "Копировать проект" and the
// source dialog's "Копировать" at once): from that press until the new
// project is selected with its data shown. The project goes again after.
Measured createOrCopy(SlowShareWindow& w, int serial, bool copy)
{
    const QString name = BenchSupport::freshName(serial);
    ActionClock clock;
    DialogDriver::when(
        [] { return DialogDriver::idleDialog("CreateProjectDialog") != nullptr; },
        [&] {
            QWidget* dialog = DialogDriver::idleDialog("CreateProjectDialog");
            DialogDriver::childOf<QLineEdit>(dialog, ObjectNames::nameBox)->setText(name);
            clock.start([&] { return w.shows(name); });
            if (copy) {
                DialogDriver::when(
                    [] {
                        QWidget* sources = DialogDriver::idleDialog("SourceProjectDialog");
                        return sources &&
                               DialogDriver::childOf<ProjectListView>(sources, ObjectNames::projectList)
                                       ->count() > 0;
                    },
                    [] {
                        DialogDriver::childOf<QAbstractButton>(
                            DialogDriver::idleDialog("SourceProjectDialog"), ObjectNames::copyButton)
                            ->click();
                    });
            }
            DialogDriver::childOf<QAbstractButton>(dialog,
                                                   copy ? ObjectNames::copyButton : ObjectNames::okButton)
                ->click();
        });
    w.button(ObjectNames::newButton)->click();
    clock.waitShown();
    w.settle();
    BenchSupport::removeFolder(w.folder + QLatin1Char('/') + name);
    w.form->refreshProjectList();
    w.settle();
    return clock.result();
}

Measured createOne(SlowShareWindow& w, int serial)
{
    return createOrCopy(w, serial, false);
}

Measured copyOne(SlowShareWindow& w, int serial)
{
    return createOrCopy(w, serial, true);
}

// A project of a workbook and its description, selected; then "Удалить",
// and from "Да" until the list no longer has it and the entry selected
// instead is shown.
Measured removeOne(SlowShareWindow& w, int serial)
{
    const QString name = QStringLiteral("Удаляемый проект %1").arg(serial);
    const QString project = w.folder + QLatin1Char('/') + name;
    QDir().mkdir(project);
    writeFile(project + QStringLiteral("/descr"),
              DescriptionFile::encode({name, QString(), QString(), QString()}));
    writeFile(project + QStringLiteral("/orla.xls"), workbookBytes());
    w.form->refreshProjectList();
    w.settle();
    w.select(name);
    ActionClock clock;
    DialogDriver::when(
        [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            clock.start([&] { return !w.list->names().contains(name) && w.shows(w.list->currentName()); });
            box->button(QMessageBox::Yes)->click();
        });
    w.button(ObjectNames::deleteButton)->click();
    clock.waitShown();
    w.settle();
    return clock.result();
}

// "Изменить описание", a new creator typed, then "Изменить": until the
// window shows the project's data read back.
Measured saveOne(SlowShareWindow& w, int serial)
{
    const QString text = QStringLiteral("Изменено %1").arg(serial);
    ActionClock clock;
    DialogDriver::when([] { return DialogDriver::idleDialog("EditProjectDialog") != nullptr; },
                       [&] {
                           QWidget* dialog = DialogDriver::idleDialog("EditProjectDialog");
                           DialogDriver::childOf<QLineEdit>(dialog, ObjectNames::creatorBox)->setText(text);
                           clock.start(
                               [&] { return w.shows(w.list->currentName()) && w.creator->text() == text; });
                           DialogDriver::childOf<QAbstractButton>(dialog, ObjectNames::saveButton)->click();
                       });
    w.button(ObjectNames::editButton)->click();
    clock.waitShown();
    w.settle();
    return clock.result();
}

using Action = Measured (*)(SlowShareWindow&, int);

// The least each action needs, as its target counts it.
struct Target
{
    int templateFiles = 1; // the template folder's workbook; a copy's source has one too
    int selection() const { return 2; }
    int create() const { return templateFiles * 2 + 6 + 1; }
    int removal(int projectFiles) const { return projectFiles + 4; }
    int save() const { return 8; }
};

// A workbook in the project the source dialog offers first, for a copy to
// have the files a project has; taken away again after.
struct SourceWorkbook
{
    explicit SourceWorkbook(const QString& folder)
        : path(folder + QLatin1Char('/') + ProjectStore::projectNames(folder).constFirst() +
               QStringLiteral("/orla.xls"))
    {
        writeFile(path, workbookBytes());
    }
    ~SourceWorkbook() { QFile::remove(path); }
    QString path;
};

void runAction(benchmark::State& state, const std::string& key, Action action, int target)
{
    g_trace = qEnvironmentVariableIsSet("ARDENTA_BENCH_TRACE");
    if (!g_share) {
        state.SkipWithError("no file-system double");
        return;
    }
    SlowShareWindow window(int(state.range(0)));
    std::unique_ptr<SourceWorkbook> source;
    if (action == &copyOne) {
        source = std::make_unique<SourceWorkbook>(window.folder);
    }
    if (action == &saveOne || action == &selectNext) {
        window.list->setCurrentRow(0);
        window.settle();
    }
    std::vector<int> operations;
    double longest = 0;
    double seconds = 0;
    int serial = 0;
    for (auto _ : state) {
        const Measured m = action(window, ++serial);
        if (m.seconds == 0) {
            state.SkipWithError("the result was never shown");
            break;
        }
        state.SetIterationTime(m.seconds);
        operations.push_back(m.operations);
        longest = std::max(longest, m.longestBlockMs);
        seconds += m.seconds;
    }
    if (operations.empty()) {
        return;
    }
    std::sort(operations.begin(), operations.end());
    const int ops = operations[operations.size() / 2];
    g_operations[key + '/' + std::to_string(state.range(0))] = ops;
    const double delays = ops * ShareDelayMs / 1000.0;
    state.counters["ops"] = ops;
    state.counters["ops_min"] = target;
    state.counters["longest_block_ms"] = longest;
    state.counters["delays_ms"] = delays * 1000;
    state.counters["time_vs_delays"] = seconds / double(operations.size()) / delays;
}

// The bare delays of as many operations as the action took, one after the
// other.
void runBaseline(benchmark::State& state, const std::string& action)
{
    const auto known = g_operations.find(action + '/' + std::to_string(state.range(0)));
    if (known == g_operations.end()) {
        state.SkipWithError("run beside its action");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < known->second; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ShareDelayMs));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["ops"] = known->second;
}

void BM_SlowShare_Selection(benchmark::State& state)
{
    runAction(state, "Selection", &selectNext, Target().selection());
}
void BM_SlowShare_Create(benchmark::State& state)
{
    runAction(state, "Create", &createOne, Target().create());
}
void BM_SlowShare_Copy(benchmark::State& state)
{
    runAction(state, "Copy", &copyOne, Target().create());
}
void BM_SlowShare_Removal(benchmark::State& state)
{
    runAction(state, "Removal", &removeOne, Target().removal(2));
}
void BM_SlowShare_Save(benchmark::State& state)
{
    runAction(state, "Save", &saveOne, Target().save());
}

void BM_SlowShare_Selection_Baseline(benchmark::State& state)
{
    runBaseline(state, "Selection");
}
void BM_SlowShare_Create_Baseline(benchmark::State& state)
{
    runBaseline(state, "Create");
}
void BM_SlowShare_Copy_Baseline(benchmark::State& state)
{
    runBaseline(state, "Copy");
}
void BM_SlowShare_Removal_Baseline(benchmark::State& state)
{
    runBaseline(state, "Removal");
}
void BM_SlowShare_Save_Baseline(benchmark::State& state)
{
    runBaseline(state, "Save");
}

} // namespace

// Each action, then its baseline: the baseline repeats the operations the
// action took in the same run.
BENCHMARK(BM_SlowShare_Selection)->Arg(100)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SlowShare_Selection_Baseline)->Arg(100)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SlowShare_Create)->Arg(100)->Arg(100000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Create_Baseline)->Arg(100)->Arg(100000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Copy)->Arg(100)->Arg(100000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Copy_Baseline)->Arg(100)->Arg(100000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Removal)->Arg(100)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Removal_Baseline)->Arg(100)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Save)->Arg(100)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SlowShare_Save_Baseline)->Arg(100)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // Set up as the program sets it up.
    const BenchApplication app(argc, argv);
    // The real file system behind the double, every other service as the program has it.
    FaultyFileSystem share;
    Services services = Platform::services();
    services.fileSystem = &share;
    const ScopedServices slowShare(services);
    g_share = &share;
    share.beforeStep = [&share](const QString& step, const QString& path) {
        if (share.delayMs != 0) {
            const std::lock_guard<std::mutex> lock(g_traceMutex);
            g_traced.append(step + QLatin1Char(' ') + path);
        }
    };
    benchmark::AddCustomContext("share delay per operation", std::to_string(ShareDelayMs) + " ms");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_share = nullptr;
    return 0;
}
