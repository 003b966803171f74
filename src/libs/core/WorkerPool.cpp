#include <core/WorkerPool.h>

#include <platform/Platform.h>
#include <platform/PoolHandOver.h>

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {
QThreadPool* s_pool = nullptr;
// Threads enough for jobs that wait: a load stuck on a silent share and the
// commands that follow it.
constexpr int FileWorkThreads = 8;
} // namespace

QThreadPool* WorkerPool::pool()
{
    return s_pool ? s_pool : QThreadPool::globalInstance();
}

void WorkerPool::install(QThreadPool* pool)
{
    s_pool = pool;
    Platform::setWorkerPool(pool);
    WorkerPool::pool()->setMaxThreadCount(std::max(FileWorkThreads, QThread::idealThreadCount()));
}

bool WorkerPool::join(std::chrono::milliseconds within)
{
    const bool done = pool()->waitForDone(int(within.count()));
    handOver();
    return done;
}

void WorkerPool::handOver()
{
    PoolHandOver::mark();
}

void WorkerPool::handOver(const std::function<void()>& post)
{
    PoolHandOver::post(post);
}

namespace {

// What runTogether waits on, on its caller's stack: the jobs of the pool
// still running, and the first one's failure. A lock of the program's own,
// which ThreadSanitizer sees, unlike a QSemaphore's futex.
struct Together
{
    std::mutex mutex;
    std::condition_variable ended;
    size_t running = 0;
    std::exception_ptr error;

    void fail(std::exception_ptr thrown)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!error) {
            error = std::move(thrown);
        }
    }
};

class TogetherJob : public QRunnable
{
public:
    TogetherJob(std::function<void()> work, Together* together)
        : m_work(std::move(work)), m_together(together)
    {
        setAutoDelete(false);
    }
    void run() override
    {
        WorkerPool::handOver();
        std::exception_ptr error;
        try {
            m_work();
        } catch (...) {
            error = std::current_exception();
        }
        // What the job holds goes before its end is told.
        m_work = nullptr;
        WorkerPool::handOver();
        const std::lock_guard<std::mutex> lock(m_together->mutex);
        if (error && !m_together->error) {
            m_together->error = error;
        }
        --m_together->running;
        // Under the lock: once it is let go of, the caller may return and
        // take the wait with it.
        m_together->ended.notify_all();
    }

private:
    std::function<void()> m_work;
    Together* m_together;
};

} // namespace

void WorkerPool::runTogether(std::vector<std::function<void()>> jobs)
{
    if (jobs.empty()) {
        return;
    }
    QThreadPool* const threads = pool();
    Together together;
    together.running = jobs.size() - 1;
    std::vector<std::unique_ptr<TogetherJob>> others;
    others.reserve(jobs.size() - 1);
    for (size_t i = 1; i < jobs.size(); ++i) {
        others.push_back(std::make_unique<TogetherJob>(std::move(jobs[i]), &together));
    }
    handOver();
    for (const std::unique_ptr<TogetherJob>& job : others) {
        threads->start(job.get());
    }
    try {
        jobs.front()();
    } catch (...) {
        together.fail(std::current_exception());
    }
    for (const std::unique_ptr<TogetherJob>& job : others) {
        if (threads->tryTake(job.get())) {
            job->run();
        }
    }
    {
        std::unique_lock<std::mutex> lock(together.mutex);
        together.ended.wait(lock, [&together] { return together.running == 0; });
    }
    handOver();
    if (together.error) {
        std::rethrow_exception(together.error);
    }
}
