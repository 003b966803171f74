#include "OwnedProcess.h"
#include "RunUntil.h"
#include <platform/ProcessWatch.h>

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// No window of the program outlives its main window: the help window that
// Справка opened goes when the program ends, by Выход or by a crash. The
// program is help_child, the real run with the real help viewer, on the
// offscreen platform; the viewer, started detached by the program, is found
// through its socket and watched by its process.
class TestHelpWindowEnds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void helpWindowEndsWithTheProgram_data();
    void helpWindowEndsWithTheProgram();
};

namespace {

// The process that serves the socket, or 0 while none does.
pid_t serverOf(const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(1000)) {
        return 0;
    }
    ucred peer = {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return 0;
    }
    return peer.pid;
}

} // namespace

void TestHelpWindowEnds::helpWindowEndsWithTheProgram_data()
{
    QTest::addColumn<bool>("crash");
    QTest::newRow("Выход") << false;
    QTest::newRow("the program killed") << true;
}

void TestHelpWindowEnds::helpWindowEndsWithTheProgram()
{
    QFETCH(bool, crash);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    OwnedProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(HELP_CHILD), {});
    QVERIFY(program.waitForStarted());
    QVERIFY(runUntil([&] { return program.canReadLine() || program.state() != QProcess::Running; }));
    QCOMPARE(program.readLine(), QByteArray("ready\n"));

    program.write("help\n");
    const QString socketFile = QDir(runtime.path()).filePath(QStringLiteral("ardenta-help"));
    pid_t viewer = 0;
    QVERIFY(runUntil([&] { return (viewer = serverOf(socketFile)) != 0; }));
    bool ended = false;
    ProcessWatch watch(viewer, [&ended] { ended = true; });
    QCOMPARE(watch.state(), ProcessWatch::State::Watching);
    // Started detached, in a session of its own: ended here whatever
    // happens, while it is still the process watched.
    const auto endViewer = qScopeGuard([&watch, viewer] {
        if (watch.state() == ProcessWatch::State::Watching) {
            ::kill(viewer, SIGKILL);
        }
    });
    // Up while the program is: its socket still answers.
    QCOMPARE(serverOf(socketFile), viewer);
    QVERIFY(!ended);

    if (crash) {
        program.kill();
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    } else {
        program.write("exit\n");
        QVERIFY(runUntil([&] { return program.state() == QProcess::NotRunning; }));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
    QVERIFY(runUntil([&] { return ended; }));
    QCOMPARE(serverOf(socketFile), pid_t(0));
}

QTEST_GUILESS_MAIN(TestHelpWindowEnds)
#include "tst_helpwindowends.moc"
