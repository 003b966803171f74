#include "OwnedProcess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

OwnedProcess::OwnedProcess(QObject* parent) : QProcess(parent)
{
    const pid_t starter = ::getpid();
    setChildProcessModifier([starter] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The starter died before the request was made: nobody would send it.
        if (::getppid() != starter) {
            ::_exit(127);
        }
    });
    // Remembered beyond the child's end: what it started may still run.
    connect(this, &QProcess::started, this, [this] { m_group = processId(); });
}

OwnedProcess::~OwnedProcess()
{
    killGroup();
}

void OwnedProcess::killGroup()
{
    if (processId() > 0) {
        m_group = processId();
    }
    if (m_group > 0) {
        ::kill(-static_cast<pid_t>(m_group), SIGKILL);
        m_group = 0;
    }
    // The group is made by the child itself: one killed before it got
    // there is reached only by its own id.
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(10000);
    }
}
