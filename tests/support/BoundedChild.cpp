#include "BoundedChild.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

pid_t startBoundedChild(const std::function<int()>& body, unsigned seconds)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(body() & 0xff);
    }
    return pid;
}

int waitForChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runInBoundedChild(const std::function<int()>& body, unsigned seconds)
{
    const pid_t pid = startBoundedChild(body, seconds);
    return pid < 0 ? -1 : waitForChild(pid);
}
