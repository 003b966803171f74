#include "OwnedProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

// Выход and the close box take the program's windows off the screen at
// once, even while a thread of the program stuck in the kernel keeps the
// process from ending. The program (exit_child, the real run on a real
// X server) is held at its end the same way every time: the test traces
// its stuck thread, which then stops at its exit until the test lets it go.
class TestExitWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowsGoWhileTheProcessLingers_data();
    void windowsGoWhileTheProcessLingers();

private:
    OwnedProcess m_server;
    QByteArray m_display;
    xcb_connection_t* m_connection = nullptr;
};

namespace {

// Rounds of waiting: each is one read of a pipe with a short wait, or one
// round trip to the X server after a pause.
constexpr int MaxRounds = 600;
constexpr int PauseUs = 10000;

enum class WindowState
{
    Viewable,
    Unmapped,
    Gone,
};

WindowState stateOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), &error);
    const bool gone = !reply && error && error->error_code == XCB_WINDOW;
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    std::free(error);
    return gone ? WindowState::Gone : viewable ? WindowState::Viewable : WindowState::Unmapped;
}

// Whether every window reaches the state within the rounds.
bool allReach(xcb_connection_t* connection, const QList<xcb_window_t>& windows, WindowState state)
{
    for (int round = 0; round < MaxRounds; ++round) {
        bool all = true;
        for (xcb_window_t window : windows) {
            all = all && stateOf(connection, window) == state;
        }
        if (all) {
            return true;
        }
        ::usleep(PauseUs);
    }
    return false;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// What a window manager sends when the window's close box is clicked.
void sendCloseBox(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A thread of the child traced so that it stops at its exit, and with it
// the end of the whole process. Let go at the latest when it leaves the
// scope, so a failed check never leaves the child stopped.
class HeldThread
{
public:
    explicit HeldThread(pid_t thread) : m_thread(thread)
    {
        m_held = ::ptrace(PTRACE_SEIZE, m_thread, nullptr, PTRACE_O_TRACEEXIT) == 0;
    }
    ~HeldThread() { release(); }
    HeldThread(const HeldThread&) = delete;
    HeldThread& operator=(const HeldThread&) = delete;

    bool isHeld() const { return m_held; }

    // Waits until the thread stops at its exit, which the end of its process
    // brings; any signal it stops for on the way is passed on.
    bool waitForExit()
    {
        for (int round = 0; m_held && round < MaxRounds * 5; ++round) {
            int status = 0;
            const pid_t got = ::waitpid(m_thread, &status, __WALL | WNOHANG);
            if (got == 0 || (got < 0 && errno == EINTR)) {
                ::usleep(PauseUs);
                continue;
            }
            if (got < 0 || !WIFSTOPPED(status)) {
                m_held = false;
                return false;
            }
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
                m_stopped = true;
                return true;
            }
            const int signal = WSTOPSIG(status);
            ::ptrace(PTRACE_CONT, m_thread, nullptr, signal == SIGTRAP ? 0 : signal);
        }
        return false;
    }

    bool isStoppedAtExit() const { return m_stopped; }

    void release()
    {
        if (m_held) {
            ::ptrace(PTRACE_DETACH, m_thread, nullptr, nullptr);
            m_held = false;
        }
    }

private:
    pid_t m_thread;
    bool m_held = false;
    bool m_stopped = false;
};

bool readLine(QProcess& process, QByteArray* line)
{
    for (int round = 0; round < MaxRounds && !process.canReadLine(); ++round) {
        if (process.state() != QProcess::Running) {
            break;
        }
        process.waitForReadyRead(50);
    }
    if (!process.canReadLine()) {
        return false;
    }
    *line = process.readLine().trimmed();
    return true;
}

} // namespace

void TestExitWindows::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        QSKIP("Xvfb is not installed (Debian package xvfb); the test needs a real X server");
    }
    // Xvfb takes a free display number itself and writes it once it
    // accepts clients.
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24")});
    QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
    QByteArray number;
    QVERIFY2(readLine(m_server, &number),
             qPrintable(QStringLiteral("Xvfb gave no display: ") + m_server.readAllStandardError()));
    m_display = ":" + number;
    m_connection = xcb_connect(m_display.constData(), nullptr);
    QVERIFY2(!xcb_connection_has_error(m_connection), "cannot connect to the Xvfb just started");
}

void TestExitWindows::cleanupTestCase()
{
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
    m_server.killGroup();
}

void TestExitWindows::windowsGoWhileTheProcessLingers_data()
{
    QTest::addColumn<QString>("run");    // what the program is doing: exit_child's argument
    QTest::addColumn<QString>("ending"); // "exit" (Выход), "close" (the close box), "plain" (_Exit alone)
    QTest::addColumn<bool>("gone");      // whether the windows go while the process lingers
    QTest::newRow("Выход during a wait") << "waiting"
                                         << "exit" << true;
    QTest::newRow("close box during a wait") << "waiting"
                                             << "close" << true;
    QTest::newRow("Выход, a load stuck") << "idle"
                                         << "exit" << true;
    QTest::newRow("close box, a load stuck") << "idle"
                                             << "close" << true;
    // How the test holds the end: a process that lingers keeps its
    // connection, and its windows, as long as nobody closes it.
    QTest::newRow("an end that keeps the connection") << "waiting"
                                                      << "plain" << false;
}

void TestExitWindows::windowsGoWhileTheProcessLingers()
{
    QFETCH(QString, run);
    QFETCH(QString, ending);
    QFETCH(bool, gone);
    // The child ends past its own clean-up: its files go in a folder removed here.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    OwnedProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    // Under the sanitizers, no leak check at the child's end: it could not
    // stop the thread held here to read what its stack refers to, and would
    // take that for leaks.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(EXIT_CHILD), {run});
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));

    QByteArray line;
    QVERIFY2(readLine(child, &line), "the program never got to its stuck thread");
    const QList<QByteArray> words = line.split(' ');
    QVERIFY2(words.size() >= 3 && words.at(0) == "ready", line.constData());
    const pid_t stuckThread = static_cast<pid_t>(words.at(1).toLong());
    QVERIFY(stuckThread > 0 && stuckThread != static_cast<pid_t>(child.processId()));
    QList<xcb_window_t> windows;
    for (qsizetype i = 2; i < words.size(); ++i) {
        windows.append(static_cast<xcb_window_t>(words.at(i).toULong()));
    }
    QCOMPARE(windows.size(), run == QLatin1String("waiting") ? 2 : 1);
    QVERIFY2(allReach(m_connection, windows, WindowState::Viewable), "the windows are not on the screen");

    HeldThread held(stuckThread);
    QVERIFY2(held.isHeld(), std::strerror(errno));
    if (ending == QLatin1String("close")) {
        sendCloseBox(m_connection, windows.first());
    } else {
        child.write(ending.toLatin1() + '\n');
        QVERIFY(child.waitForBytesWritten(10000));
    }
    QVERIFY2(held.waitForExit(), "the program did not end");
    // The process is still there, held by its thread.
    QVERIFY(QFile::exists(QStringLiteral("/proc/%1/task/%2").arg(child.processId()).arg(stuckThread)));
    if (gone) {
        QVERIFY2(allReach(m_connection, windows, WindowState::Gone),
                 "the windows stay while the process cannot end");
    } else {
        for (xcb_window_t window : windows) {
            QVERIFY(stateOf(m_connection, window) == WindowState::Viewable);
        }
    }
    QVERIFY(held.isStoppedAtExit());

    held.release();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(allReach(m_connection, windows, WindowState::Gone));
}

QTEST_MAIN(TestExitWindows)
#include "tst_exitwindows.moc"
