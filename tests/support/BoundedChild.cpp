#include "BoundedChild.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

int runInBoundedChild(const std::function<int()>& body, unsigned seconds)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(body() & 0xff);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
