#pragma once

#include <core/WorkerPool.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// A job on the worker pool and the result the user-interface thread takes
// from it: waited for within a short budget without the event loop, or
// announced from the event loop to whoever asked with whenDone(). Nothing
// polls for it. Values go between the threads under locks of the program's
// own, never only under Qt's: ThreadSanitizer cannot see into those (Qt is
// not built for it), and would take every value handed over for a race.
template <typename T> class PendingWork
{
public:
    PendingWork() = default;

    template <typename Job> static PendingWork start(Job job)
    {
        PendingWork work;
        work.m_state = std::make_shared<State>();
        auto* runnable = new Runnable<Job>(std::move(job), work.m_state);
        WorkerPool::handOver();
        WorkerPool::pool()->start(runnable);
        return work;
    }

    // A result that is there already (a test's, a listing taken elsewhere).
    static PendingWork ready(T value)
    {
        PendingWork work;
        work.m_state = std::make_shared<State>();
        work.m_state->result.emplace(std::move(value));
        work.m_state->done = true;
        return work;
    }

    bool isValid() const { return m_state != nullptr; }
    // Blocks up to within; true once the result is there.
    bool waitFor(std::chrono::milliseconds within)
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->ended.wait_for(lock, within, [this] { return m_state->done; });
    }
    bool isFinished() const
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->done;
    }
    // Runs handler from the event loop once the result is there, unless
    // context is gone or the result was taken or dropped by then.
    void whenDone(QObject* context, std::function<void()> handler)
    {
        m_state->handlers.push_back({QPointer<QObject>(context), std::move(handler)});
        // Done already: announced now, the job's own announcement having
        // perhaps run; through the handlers still, so that a take or a reset
        // before the loop comes round drops the handler as it would otherwise.
        if (isFinished()) {
            QMetaObject::invokeMethod(
                context, [state = m_state] { state->announce(); }, Qt::QueuedConnection);
        }
    }
    // The result, once it is there; the work is then no longer valid. What
    // the job threw is thrown here.
    T take()
    {
        const std::shared_ptr<State> state = std::move(m_state);
        state->handlers.clear();
        std::unique_lock<std::mutex> lock(state->mutex);
        state->ended.wait(lock, [&state] { return state->done; });
        if (state->error) {
            std::rethrow_exception(state->error);
        }
        return std::move(*state->result);
    }
    void reset()
    {
        if (m_state) {
            m_state->handlers.clear();
        }
        m_state.reset();
    }

private:
    struct Handler
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    struct State
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::optional<T> result;
        std::exception_ptr error;
        // The user-interface thread's only.
        std::vector<Handler> handlers;

        // On the user-interface thread, once the job has posted it: the
        // result is there a moment later.
        void announce()
        {
            {
                std::unique_lock<std::mutex> lock(mutex);
                ended.wait(lock, [this] { return done; });
            }
            std::vector<Handler> due;
            due.swap(handlers);
            for (Handler& handler : due) {
                if (handler.context) {
                    handler.run();
                }
            }
        }
    };

    template <typename Job> class Runnable : public QRunnable
    {
    public:
        Runnable(Job job, std::shared_ptr<State> state) : m_job(std::move(job)), m_state(std::move(state)) {}

        void run() override
        {
            WorkerPool::handOver();
            std::optional<T> result;
            std::exception_ptr error;
            try {
                result.emplace((*m_job)());
            } catch (...) {
                error = std::current_exception();
            }
            // What the job holds goes before its end is announced.
            m_job.reset();
            // Announced through the event loop, to whoever asked; posted
            // before the result is there, so that once the waiting thread
            // has it this thread holds no lock of the hand-over (a child
            // forked then could never take it).
            WorkerPool::handOver([this] {
                if (auto* app = QCoreApplication::instance()) {
                    QMetaObject::invokeMethod(
                        app,
                        [state = m_state] {
                            WorkerPool::handOver();
                            state->announce();
                        },
                        Qt::QueuedConnection);
                }
            });
            {
                const std::lock_guard<std::mutex> lock(m_state->mutex);
                m_state->result = std::move(result);
                m_state->error = error;
                m_state->done = true;
            }
            // Released however the job ends, so a wait never outlasts it.
            m_state->ended.notify_all();
            m_state.reset();
        }

    private:
        std::optional<Job> m_job;
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state;
};
