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
    // Runs independent jobs at once and returns when every one has ended:
    // looks at a share that each wait a round trip then wait one together.
    // The first runs on the calling thread, the others on the pool; one the
    // pool has not started by then (every thread busy, some stuck on a
    // share) runs on the calling thread too, so a job of the pool may call
    // this without waiting for threads that never come.
    static void runTogether(std::vector<std::function<void()>> jobs);
};
