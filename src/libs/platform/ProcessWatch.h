#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// Tells the event loop when another process of this computer ends, without
// asking it again and again: the help viewer ends with the programs it was
// opened for. Declared here, defined per OS (unix/ProcessWatch.cpp).
class ProcessWatch
{
public:
    enum class State
    {
        Watching,
        // The process has ended; ended has run, or is about to from the
        // event loop when the process was gone already.
        Ended,
        // Not a process this one can watch (none of that number, on a
        // system that cannot tell); ended never runs.
        Unknown,
    };

    // ended runs once, from the event loop of the thread that made the watch.
    ProcessWatch(qint64 pid, std::function<void()> ended);
    ~ProcessWatch();

    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    qint64 pid() const { return m_pid; }
    State state() const { return m_state; }

private:
    void end();

    qint64 m_pid;
    std::function<void()> m_ended;
    State m_state = State::Unknown;
    int m_handle = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Whatever is queued for the watch goes with it.
    QObject m_context;
};
