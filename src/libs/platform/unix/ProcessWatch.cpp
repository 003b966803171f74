/*
 * Turns the end of a process into one call of a callback, through a pidfd watched by the Qt event
 * loop. A process already gone gets its call queued, so it does not run inside the constructor.
 */
#include <platform/ProcessWatch.h>

#include <QSocketNotifier>

#include <cerrno>
#include <limits>
#include <sys/pidfd.h>
#include <unistd.h>

ProcessWatch::ProcessWatch(qint64 pid, std::function<void()> ended) : m_pid(pid), m_ended(std::move(ended))
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        return;
    }
    // A process handle (Linux 5.3): readable once the process has ended,
    // whoever its parent is, and never another process of the same number.
    m_handle = ::pidfd_open(static_cast<pid_t>(pid), 0);
    if (m_handle < 0) {
        if (errno == ESRCH) {
            m_state = State::Ended;
            QMetaObject::invokeMethod(
                &m_context, [this] { m_ended(); }, Qt::QueuedConnection);
        }
        return;
    }
    m_state = State::Watching;
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_handle), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_context, [this] { end(); });
}

ProcessWatch::~ProcessWatch()
{
    // The notifier must go before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_handle >= 0) {
        ::close(m_handle);
    }
}

void ProcessWatch::end()
{
    if (m_state != State::Watching) {
        return;
    }
    m_state = State::Ended;
    // The handle stays readable from now on, so an enabled notifier would fire again and again.
    m_notifier->setEnabled(false);
    m_ended();
}
