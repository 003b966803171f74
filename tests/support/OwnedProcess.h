#pragma once

#include <QProcess>

// A QProcess that cannot outlive the test that started it. A child left
// running (a display server, a help viewer, whatever a started program
// starts in turn) holds ctest's output pipe, and the whole run hangs until
// it is killed by hand.
//
// The child runs in a process group of its own; the destructor sends SIGKILL
// to that group and reaps the child, so a failed QVERIFY that leaves the
// scope ends it as a pass does, together with anything it started, even
// after the child itself has ended. A crash of the test itself ends the
// child too: it gets SIGKILL when the thread that started it dies, so start
// it from the test's main thread. The child process modifier is taken for
// this; do not set another.
class OwnedProcess : public QProcess
{
public:
    explicit OwnedProcess(QObject* parent = nullptr);
    ~OwnedProcess() override;

    // SIGKILL to the child's process group, then waits for the child.
    void killGroup();

private:
    qint64 m_group = 0;
};
