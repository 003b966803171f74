#include <core/WorkerPool.h>

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>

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
    WorkerPool::pool()->setMaxThreadCount(std::max(FileWorkThreads, QThread::idealThreadCount()));
}

bool WorkerPool::join(std::chrono::milliseconds within)
{
    return pool()->waitForDone(int(within.count()));
}

namespace {

class TogetherJob : public QRunnable
{
public:
    TogetherJob(std::function<void()> work, QSemaphore* done) : m_work(std::move(work)), m_done(done)
    {
        setAutoDelete(false);
    }
    void run() override
    {
        m_work();
        m_done->release();
    }

private:
    std::function<void()> m_work;
    QSemaphore* m_done;
};

} // namespace

void WorkerPool::runTogether(std::vector<std::function<void()>> jobs)
{
    if (jobs.empty()) {
        return;
    }
    QThreadPool* const threads = pool();
    QSemaphore done;
    std::vector<std::unique_ptr<TogetherJob>> others;
    others.reserve(jobs.size() - 1);
    for (size_t i = 1; i < jobs.size(); ++i) {
        others.push_back(std::make_unique<TogetherJob>(std::move(jobs[i]), &done));
        threads->start(others.back().get());
    }
    jobs.front()();
    for (const std::unique_ptr<TogetherJob>& job : others) {
        if (threads->tryTake(job.get())) {
            job->run();
        }
    }
    done.acquire(int(others.size()));
}
