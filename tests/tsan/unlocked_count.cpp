// Counts on two of the pool's threads at once without a lock, on purpose.
// Under the ThreadSanitizer build the race must be reported with
// tests/tsan.supp in force: the suppressions leave Qt's own calls unchecked,
// and a line broad enough to hide this (Qt's threads, say) would hide every
// race of the program's own on them.
#include <core/WorkerPool.h>

#include <QThreadPool>

#include <atomic>

namespace {

int s_count = 0;
std::atomic<int> s_started{0};

[[gnu::noinline]] void countUnlocked()
{
    // Both jobs run at once, so the pool cannot run them one after the
    // other on one thread; relaxed, so this orders nothing.
    s_started.fetch_add(1, std::memory_order_relaxed);
    while (s_started.load(std::memory_order_relaxed) < 2) {
    }
    ++s_count;
}

} // namespace

int main()
{
    QThreadPool workers;
    WorkerPool::install(&workers);
    workers.start(countUnlocked);
    workers.start(countUnlocked);
    WorkerPool::join(std::chrono::seconds(30));
    WorkerPool::install(nullptr);
    return s_count == 2 ? 0 : 1;
}
