#pragma once

#include <chrono>
#include <functional>
#include <vector>

class QThreadPool;

// The threads the program's file work runs on. Start-up installs a pool it
// owns for the program's run, a test one of its own; without one, Qt's
// global pool is used. File work mostly waits on a disk or a share, so the
// pool has more threads than the processor has cores: a job stuck on a
// share that does not answer must not hold up the next command's.
class WorkerPool
{
public:
    static QThreadPool* pool();
    // Installs pool (nullptr: back to Qt's) and sizes it for file work.
    static void install(QThreadPool* pool);
    // Waits up to within for every job of the pool to end; false when one
    // is still running, stuck in the kernel on a share.
    static bool join(std::chrono::milliseconds within);
    // A hand-over between a job and the thread that started or joins it:
    // called once the job is made, by the pool's thread before it touches
    // the job and once it is done with it, and by join(). Qt's pool hands
    // jobs over under locks of its own that ThreadSanitizer cannot see into
    // (Qt is not built for it); this lock it sees, so the values handed
    // over are ordered for it as they are for the processor. The lock is
    // platform's PoolHandOver, which the listing's own jobs take too.
    static void handOver();
    // Runs what hands values over to another thread through Qt (posts an
    // event) under the same lock, so that their receiver, calling
    // handOver() first, sees them handed over.
    static void handOver(const std::function<void()>& post);
    // Runs independent jobs at once and returns when every one has ended:
    // looks at a share that each wait a round trip then wait one together.
    // The first runs on the calling thread, the others on the pool; one the
    // pool has not started by then (every thread busy, some stuck on a
    // share) runs on the calling thread too, so a job of the pool may call
    // this without waiting for threads that never come. What a job threw
    // is thrown here once all have ended. The jobs' values are handed over
    // as handOver() says.
    static void runTogether(std::vector<std::function<void()>> jobs);
};
