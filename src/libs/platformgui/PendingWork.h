#pragma once

#include <core/WorkerPool.h>

#include <QFuture>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <memory>
#include <utility>

// A job on the worker pool and the result the user-interface thread takes
// from it: waited for within a short budget without the event loop, or
// announced by a QFutureWatcher on future(). Nothing polls for it.
template <typename T> class PendingWork
{
public:
    PendingWork() = default;

    template <typename Job> static PendingWork start(Job job)
    {
        PendingWork work;
        work.m_done = std::make_shared<QSemaphore>();
        work.m_future =
            QtConcurrent::run(WorkerPool::pool(), [job = std::move(job), done = work.m_done]() mutable {
                // Released however the job ends, so a wait never outlasts it.
                const std::unique_ptr<QSemaphore, void (*)(QSemaphore*)> release(
                    done.get(), [](QSemaphore* s) { s->release(); });
                return job();
            });
        return work;
    }

    // A result that is there already (a test's, a listing taken elsewhere).
    static PendingWork ready(T value)
    {
        PendingWork work;
        work.m_done = std::make_shared<QSemaphore>(1);
        work.m_future = QtFuture::makeReadyFuture(std::move(value));
        return work;
    }

    bool isValid() const { return m_done != nullptr; }
    // Blocks up to within; true once the result is there.
    bool waitFor(std::chrono::milliseconds within)
    {
        if (m_done->tryAcquire(1, int(within.count()))) {
            m_done->release();
            return true;
        }
        return false;
    }
    bool isFinished() const { return m_future.isFinished(); }
    QFuture<T> future() const { return m_future; }
    // The result, once it is there; the work is then no longer valid.
    T take()
    {
        T result = m_future.result();
        m_done.reset();
        m_future = QFuture<T>();
        return result;
    }
    void reset()
    {
        m_done.reset();
        m_future = QFuture<T>();
    }

private:
    std::shared_ptr<QSemaphore> m_done;
    QFuture<T> m_future;
};
