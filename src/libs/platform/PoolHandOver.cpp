/*
 * Passes work to pool threads under one mutex: tryStart locks it after making the job, and run
 * locks it before using the job.
 */
#include <platform/PoolHandOver.h>

#include <QRunnable>
#include <QThreadPool>

#include <mutex>

namespace {

std::mutex s_handOver;

// The job's work, touched on the pool's thread only once the hand-over is
// marked there.
class HandedOverJob : public QRunnable
{
public:
    explicit HandedOverJob(std::function<void()> work) : m_work(std::move(work)) {}

    void run() override
    {
        PoolHandOver::mark();
        m_work();
    }

private:
    std::function<void()> m_work;
};

} // namespace

void PoolHandOver::mark()
{
    // Guards no data: taking and releasing the lock is what orders the two threads.
    const std::lock_guard<std::mutex> lock(s_handOver);
}

void PoolHandOver::post(const std::function<void()>& post)
{
    const std::lock_guard<std::mutex> lock(s_handOver);
    post();
}

bool PoolHandOver::tryStart(QThreadPool* pool, std::function<void()> work)
{
    auto* job = new HandedOverJob(std::move(work));
    mark();
    // A refused job still belongs to the caller; an accepted one is deleted by the pool.
    if (!pool->tryStart(job)) {
        delete job;
        return false;
    }
    return true;
}
