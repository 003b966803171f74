#include "BareList.h"
#include "BenchApplication.h"
#include "BenchSupport.h"
#include "DialogDriver.h"
#include "ShownMainWindow.h"
#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/DescriptionFile.h>
#include <core/ProjectRecord.h>
#include <core/WorkBudget.h>
#include <designkit/ObjectNames.h>
#include <designkit/ProjectListView.h>
#include <mainwindow/MainWindow.h>
#include <platformgui/BackgroundWork.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <unistd.h>
#include <vector>

// The main window's refresh, a project created or copied from its New
// button to the refreshed list, and a project deleted to the list without
// it, offscreen, beside the least each must do.

namespace {

// The longest the event loop stood still during an action: the longest gap
// between two ticks of a 1 ms timer, which ticks only while the loop runs
// (the dialogs' loops and the waits on workers included), up to the list
// painted. Per action, the median and the worst of the iterations.
class EventLoopProbe
{
public:
    EventLoopProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    }
    void start()
    {
        m_clock.start();
        m_lastTick = 0;
        m_longest = 0;
        m_timer.start();
    }
    // The action's result is painted: its last stretch counts too.
    void stop()
    {
        tick();
        m_timer.stop();
        m_blocks.push_back(double(m_longest) / 1e6);
    }
    void report(benchmark::State& state)
    {
        if (m_blocks.empty()) {
            return;
        }
        std::sort(m_blocks.begin(), m_blocks.end());
        state.counters["longest_block_ms"] = m_blocks[m_blocks.size() / 2];
        state.counters["longest_block_max_ms"] = m_blocks.back();
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_lastTick);
        m_lastTick = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
    std::vector<double> m_blocks;
};

void countItems(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_RefreshProjectList(benchmark::State& state)
{
    ShownMainWindow window(int(state.range(0)));
    for (auto _ : state) {
        window.form->refreshProjectList();
        window.paintList();
    }
    countItems(state);
}

void BM_RefreshProjectList_Baseline(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    BareList list;
    for (auto _ : state) {
        list.refresh(folder);
    }
    countItems(state);
}

// Presses the button of the modal dialog of that class as soon as it is
// idle, after filling in the project's name; then runs then().
void answerDialog(const char* className, const char* button, const QString& name,
                  std::function<void()> then = {})
{
    DialogDriver::when([className] { return DialogDriver::idleDialog(className) != nullptr; },
                       [=] {
                           QWidget* dialog = DialogDriver::idleDialog(className);
                           if (!name.isEmpty()) {
                               DialogDriver::childOf<QLineEdit>(dialog, ObjectNames::nameBox)->setText(name);
                           }
                           if (then) {
                               then();
                           }
                           DialogDriver::childOf<QAbstractButton>(dialog, button)->click();
                       },
                       0);
}

void BM_CreateProject(benchmark::State& state)
{
    ShownMainWindow window(int(state.range(0)));
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    auto* newCommand = DialogDriver::childOf<QAbstractButton>(window.form.get(), "newButton");
    EventLoopProbe probe;
    int serial = 0;
    for (auto _ : state) {
        const QString name = BenchSupport::freshName(++serial);
        answerDialog("CreateProjectDialog", "okButton", name);
        probe.start();
        newCommand->click();
        window.paintList();
        probe.stop();
        state.PauseTiming();
        // The new project's data are read on a worker: read before it goes.
        window.settle();
        BenchSupport::removeFolder(folder + QLatin1Char('/') + name);
        // The removal is no change of the window's own: listed again, so the
        // next creation finds the folder as the window last saw it.
        window.form->refreshProjectList();
        window.settle();
        state.ResumeTiming();
    }
    probe.report(state);
    countItems(state);
}

// The existence test, the copy of the template, the description file, the refresh.
void BM_CreateProject_Baseline(benchmark::State& state)
{
    const QString program = BenchSupport::programFolderWith(int(state.range(0)));
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    BareList list;
    int serial = 0;
    for (auto _ : state) {
        const QString name = BenchSupport::freshName(++serial);
        const QString project = folder + QLatin1Char('/') + name;
        benchmark::DoNotOptimize(BenchSupport::baselineExists(folder, name));
        BenchSupport::baselineCopyFolder(program + QStringLiteral("/Config"), project);
        BenchSupport::baselineWriteFile(project + QStringLiteral("/descr"),
                                        DescriptionFile::encode({name, QString(), QString(), QString()}));
        list.refresh(folder);
        state.PauseTiming();
        BenchSupport::removeFolder(project);
        state.ResumeTiming();
    }
    countItems(state);
}

void BM_CopyProject(benchmark::State& state)
{
    ShownMainWindow window(int(state.range(0)));
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    auto* newCommand = DialogDriver::childOf<QAbstractButton>(window.form.get(), "newButton");
    EventLoopProbe probe;
    int serial = 0;
    for (auto _ : state) {
        const QString name = BenchSupport::freshName(++serial);
        // The source dialog opens from inside the create dialog's loop.
        answerDialog("CreateProjectDialog", "copyButton", name,
                     [] { answerDialog("SourceProjectDialog", "copyButton", QString()); });
        probe.start();
        newCommand->click();
        window.paintList();
        probe.stop();
        state.PauseTiming();
        // The new project's data are read on a worker: read before it goes.
        window.settle();
        BenchSupport::removeFolder(folder + QLatin1Char('/') + name);
        // The removal is no change of the window's own: listed again, so the
        // next creation finds the folder as the window last saw it.
        window.form->refreshProjectList();
        window.settle();
        state.ResumeTiming();
    }
    probe.report(state);
    countItems(state);
}

// The existence test, the source list (a listing and a bare list), the copy
// of the source's files, the description file, the refresh.
void BM_CopyProject_Baseline(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    BareList list;
    BareList sources;
    int serial = 0;
    for (auto _ : state) {
        const QString name = BenchSupport::freshName(++serial);
        const QString project = folder + QLatin1Char('/') + name;
        benchmark::DoNotOptimize(BenchSupport::baselineExists(folder, name));
        sources.refresh(folder);
        const QString source = folder + QLatin1Char('/') + sources.model.index(0, 0).data().toString();
        BenchSupport::baselineCopyFolder(source, project);
        BenchSupport::baselineWriteFile(project + QStringLiteral("/descr"),
                                        DescriptionFile::encode({name, QString(), QString(), QString()}));
        list.refresh(folder);
        state.PauseTiming();
        BenchSupport::removeFolder(project);
        state.ResumeTiming();
    }
    countItems(state);
}

// A project of a workbook and its description, as the removal finds one.
QString makeProject(const QString& folder, int serial)
{
    const QString name = QStringLiteral("Удаляемый проект %1").arg(serial);
    const QString project = folder + QLatin1Char('/') + name;
    QDir().mkdir(project);
    BenchSupport::baselineWriteFile(project + QStringLiteral("/descr"),
                                    DescriptionFile::encode({name, QString(), QString(), QString()}));
    BenchSupport::baselineWriteFile(project + QStringLiteral("/orla.xls"), QByteArray(64 * 1024, 'x'));
    return name;
}

// Answers the question "Да" once it is asked, whatever loop runs then.
void answerYes()
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        box->button(QMessageBox::Yes)->click();
    });
    poll->start();
}

// The project selected with its data shown, then "Удалить", "Да" at once,
// to the list painted without it.
void BM_RemoveProject(benchmark::State& state)
{
    ShownMainWindow window(int(state.range(0)));
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    auto* deleteCommand = DialogDriver::childOf<QAbstractButton>(window.form.get(), "deleteButton");
    ProjectListView* list = window.list;
    EventLoopProbe probe;
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = makeProject(folder, ++serial);
        window.form->refreshProjectList();
        window.settle();
        list->setCurrentRow(int(list->names().indexOf(name)));
        window.settle();
        state.ResumeTiming();
        answerYes();
        probe.start();
        deleteCommand->click();
        window.paintList();
        probe.stop();
        state.PauseTiming();
        if (list->names().contains(name)) {
            state.SkipWithError("the project is still listed");
            break;
        }
        window.settle();
        state.ResumeTiming();
    }
    probe.report(state);
    countItems(state);
}

// The project's files and folder removed, its row taken out of a bare
// list, the first row current, one repaint.
void BM_RemoveProject_Baseline(benchmark::State& state)
{
    const QString folder = BenchSupport::projectsFolderWith(int(state.range(0)));
    BareList list;
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString name = makeProject(folder, ++serial);
        list.model.setStringList(BenchSupport::baselineListing(folder));
        const int row = int(list.model.stringList().indexOf(name));
        list.view.setCurrentIndex(list.model.index(row, 0));
        state.ResumeTiming();
        const QByteArray project = QFile::encodeName(folder + QLatin1Char('/') + name);
        ::unlink((project + "/descr").constData());
        ::unlink((project + "/orla.xls").constData());
        ::rmdir(project.constData());
        list.model.removeRows(row, 1);
        list.view.setCurrentIndex(list.model.index(0, 0));
        list.view.viewport()->repaint();
    }
    countItems(state);
}

} // namespace

BENCHMARK(BM_RefreshProjectList)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_RefreshProjectList_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_CreateProject)
    ->Arg(100)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_CreateProject_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_CopyProject)
    ->Arg(100)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
BENCHMARK(BM_CopyProject_Baseline)
    ->Apply(BenchSupport::entryCounts)
    ->Complexity(benchmark::oNLogN)
    ->UseRealTime();
// A fixed count: each removal first lists the folder anew, outside the timing.
BENCHMARK(BM_RemoveProject)->Arg(100)->Apply(BenchSupport::entryCounts)->UseRealTime()->Iterations(8);
BENCHMARK(BM_RemoveProject_Baseline)->Apply(BenchSupport::entryCounts)->UseRealTime()->Iterations(8);

int main(int argc, char** argv)
{
    // Set up as the program sets it up.
    const BenchApplication app(argc, argv);
    // ARDENTA_BENCH_STEP_BUDGET_MS: how long the window may wait for a file
    // step before its event loop runs (the program's own budget otherwise);
    // 0 leaves in the longest block only what the window itself does.
    bool budgetGiven = false;
    const int budget = qEnvironmentVariableIntValue("ARDENTA_BENCH_STEP_BUDGET_MS", &budgetGiven);
    if (budgetGiven) {
        WorkBudget::set(std::chrono::milliseconds(budget), WorkBudget::forSelections());
    }
    benchmark::AddCustomContext("wait for a file step before the event loop runs",
                                std::to_string(WorkBudget::forSteps().count()) + " ms");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
