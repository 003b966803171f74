#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

class QWidget;
struct WorkProgress;

// File work off the user-interface thread. A handler hands its step to run()
// and gets the result back as if it had done the work itself, in the same
// order of steps and messages; meanwhile the event loop goes on, so every
// window keeps painting, while input to the program's windows is refused as
// under a modal dialog. A wait longer than half a second shows a wait window
// over the window that asked, saying what is being done; with a progress it
// has a bar and "Отмена". Exit and the close box always end the program.
class BackgroundWork
{
public:
    template <typename Job>
    static auto run(QWidget* over, const QString& what, Job job, WorkProgress* progress = nullptr)
    {
        using Result = decltype(job());
        std::packaged_task<Result()> task(std::move(job));
        std::future<Result> result = task.get_future();
        // Detached: a share that never answers keeps its thread, not the
        // program; ending the program ends it.
        std::thread(std::move(task)).detach();
        waitFor(over, what, progress, [&result](std::chrono::milliseconds within) {
            return result.wait_for(within) == std::future_status::ready;
        });
        return result.get();
    }

    // Waits for a result already on its way, as run() does.
    template <typename T> static T take(QWidget* over, const QString& what, std::future<T>& pending)
    {
        waitFor(over, what, nullptr, [&pending](std::chrono::milliseconds within) {
            return pending.wait_for(within) == std::future_status::ready;
        });
        return pending.get();
    }

    // Whether a handler is waiting for its step now.
    static bool isWaiting();
    // A control that stays usable while a handler waits: Exit.
    static void keepAvailable(QWidget* control);
    // The window whose close by the window system ends the program, even
    // during a wait.
    static void endProgramWhenClosed(QWidget* window);
    // Ends the program at once, even from inside a wait: what a step was
    // doing leaves nothing torn (see ProjectAssembly, ProjectStore). Its
    // windows leave the screen at once, though the process may linger while
    // a worker is stuck in the kernel.
    [[noreturn]] static void endProgramNow();

    // The wait window's texts.
    static QString notAnsweringText();

private:
    using Ready = std::function<bool(std::chrono::milliseconds within)>;
    // Waits until ready, within the steps' budget (core/WorkBudget) without
    // running the event loop, then with it.
    static void waitFor(QWidget* over, const QString& what, WorkProgress* progress, const Ready& ready);
};
