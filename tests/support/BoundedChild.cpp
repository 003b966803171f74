#include "BoundedChild.h"
#include <core/WorkerPool.h>

#include <QRandomGenerator>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t startBoundedChild(const std::function<int()>& body, unsigned seconds)
{
    // No worker in the middle of a job at the fork: one that held a lock
    // then (the event queue's, as it announces its end) would leave it held
    // for ever in the child. A job that never ends (a share held silent)
    // is not waited for past the bound.
    if (!WorkerPool::pool()->waitForDone(10000)) {
        std::fprintf(stderr, "startBoundedChild: a worker is still busy at the fork\n");
    }
    // Qt's own pool, on which QtGui scales and converts images while it
    // paints, ended as well: the fork would leave the child a pool that
    // hands work to threads it no longer has, and a paint there would wait
    // for them for ever.
    QThreadPool::globalInstance()->waitForDone(10000);
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A crashed test ends its children at once, not at their alarm:
        // until then they would hold ctest's output pipe.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::alarm(seconds);
        // A new thread's event loop is a plain one, not glib's: a parent's
        // thread may have held glib's allocator lock at the fork, which no
        // one in the child would ever let go of.
        ::setenv("QT_NO_GLIB", "1", 1);
        // A fork copies no threads: the parent's workers are not there, and
        // the child's work runs on workers of its own, Qt's pool starts
        // threads of its own. Their stacks are larger than any of the
        // parent's threads: the fork left those stacks to the child's C
        // library for reuse, and a thread on one of them would take the
        // place of a parent's thread that ThreadSanitizer still counts as
        // alive, which it refuses.
        QThreadPool::globalInstance()->setStackSize(64u << 20);
        auto* const workers = new QThreadPool;
        workers->setStackSize(64u << 20);
        WorkerPool::install(workers);
        ::_exit(body() & 0xff);
    }
    return pid;
}

int waitForChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
        // What ended it says whether it hung (the alarm) or crashed; the
        // tests that kill children kill them with SIGKILL.
        std::fprintf(stderr, "a bounded child was ended by signal %d\n", WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runInBoundedChild(const std::function<int()>& body, unsigned seconds)
{
    const pid_t pid = startBoundedChild(body, seconds);
    return pid < 0 ? -1 : waitForChild(pid);
}

bool killWhileRepeating(const std::function<void(int)>& step)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        return false;
    }
    const pid_t child = startBoundedChild(
        [&] {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                step(i);
                if (i == 0 && ::write(ready[1], "x", 1) != 1) {
                    return 1;
                }
            }
        },
        10);
    ::close(ready[1]);
    // If the child dies early, read() returns 0, since the parent has closed its own write end.
    char c = 0;
    const bool started = child > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (child > 0) {
        ::usleep(QRandomGenerator::global()->bounded(3000));
        ::kill(child, SIGKILL);
        waitForChild(child);
    }
    return started;
}
