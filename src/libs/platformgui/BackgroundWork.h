#pragma once

#include <platformgui/PendingWork.h>

#include <QString>

#include <chrono>
#include <functional>
#include <type_traits>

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
        if constexpr (std::is_void_v<Result>) {
            run(
                over, what,
                [job = std::move(job)]() mutable {
                    job();
                    return true;
                },
                progress);
        } else {
            PendingWork<Result> work = PendingWork<Result>::start(std::move(job));
            return take(over, what, work, progress);
        }
    }

    // Waits for work already on its way, as run() does, and takes its result.
    template <typename T>
    static T take(QWidget* over, const QString& what, PendingWork<T>& pending,
                  WorkProgress* progress = nullptr)
    {
        wait(over, what, pending, progress);
        return pending.take();
    }

    // Waits as run() does until pending's result is there, leaving it there.
    template <typename T>
    static void wait(QWidget* over, const QString& what, PendingWork<T>& pending,
                     WorkProgress* progress = nullptr)
    {
        waitFor(
            over, what, progress,
            [&pending](std::chrono::milliseconds within) { return pending.waitFor(within); },
            [&pending](QObject* context, std::function<void()> handler) {
                pending.whenDone(context, std::move(handler));
            });
    }

    // Whether a handler is waiting for its step now.
    static bool isWaiting();
    // Runs handler once no handler waits any more (at once when none does),
    // so that what finishes meanwhile (a selection's load) shows after the
    // command that waits, never from inside its wait. Dropped with context.
    static void whenIdle(QObject* context, std::function<void()> handler);
    // A control that stays usable while a handler waits: Exit.
    static void keepAvailable(QWidget* control);
    // The window whose close by the window system ends the program, even
    // during a wait.
    static void endProgramWhenClosed(QWidget* window);
    // Ends the program at once, even from inside a wait: what a step was
    // doing leaves nothing torn (see ProjectAssembly, ProjectStore). The
    // windows leave the screen first, even while a thread is stuck in the
    // kernel on a silent share.
    [[noreturn]] static void endProgramNow();
    // The wait window's texts.
    static QString notAnsweringText();
    // How long a wait goes before the wait window shows, and how long work
    // shows no sign of life before it is said not to answer: a window that
    // shows a wait of its own (a selection's load) keeps the same times.
    static std::chrono::milliseconds waitWindowDelay();
    static std::chrono::milliseconds silenceDelay();

private:
    using Ready = std::function<bool(std::chrono::milliseconds within)>;
    using WhenDone = std::function<void(QObject* context, std::function<void()> handler)>;
    // Waits until ready, within the steps' budget (core/WorkBudget) without
    // running the event loop, then with it until whenDone's handler runs.
    static void waitFor(QWidget* over, const QString& what, WorkProgress* progress, const Ready& ready,
                        const WhenDone& whenDone);
};
