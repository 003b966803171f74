#include <core/WorkerPool.h>

#include <platform/Platform.h>
#include <platform/PoolHandOver.h>

#include <QThread>
#include <QThreadPool>

#include <algorithm>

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
