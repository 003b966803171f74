#pragma once

#include <functional>

class QThreadPool;

// The one lock that orders what the program hands to a pool thread and
// back. Qt's pool hands its jobs over under locks of its own that
// ThreadSanitizer cannot see into (Qt is not built for it); this lock it
// sees, so a job's values are ordered for it as they are for the
// processor. Platform work on the pool (a listing's decoders, a sort's
// helpers) and the program's jobs (core's WorkerPool) all take it.
class PoolHandOver
{
public:
    // Called once a job is made, by the pool's thread before it touches the
    // job, and by whoever joins the pool once it is idle.
    static void mark();
    // Runs what hands values over to another thread through Qt (posts an
    // event) under the same lock, so that their receiver, calling mark()
    // first, sees them handed over.
    static void post(const std::function<void()>& post);
    // Runs work on a thread of pool if one is free now, handed over by
    // mark() on both sides; false, with nothing started, when none is.
    static bool tryStart(QThreadPool* pool, std::function<void()> work);
};
