#include "OwnedProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The test executable is also the programs the tests start: with one of the
// arguments below it is a child that will not go by itself, or a test that
// starts such a child and then crashes. This process takes in the orphans
// (a child subreaper), so it can see how each of them ended.
class TestOwnedProcess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void destructorEndsTheChildAndWhatItStarted_data();
    void destructorEndsTheChildAndWhatItStarted();
    void childEndsWithACrashedStarter();
};

namespace {

// Ignores SIGTERM, starts a child of its own that ignores it too, prints
// that child's process id and stays.
const char* const HoldArgument = "--hold";
// The same, but ends at once, leaving its child behind.
const char* const HandOffArgument = "--hand-off";
// Starts --hold owned, prints "<its pid> <its child's pid>" and aborts.
const char* const CrashArgument = "--start-and-crash";

// A child nobody ends goes by itself after this, so a guard that fails
// fails its test instead of leaving processes behind.
constexpr unsigned kOwnEndSeconds = 30;

[[noreturn]] void stay()
{
    for (;;) {
        ::pause();
    }
}

int hold(bool stays)
{
    ::signal(SIGTERM, SIG_IGN);
    ::alarm(kOwnEndSeconds);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(kOwnEndSeconds);
        stay();
    }
    if (child < 0) {
        return 1;
    }
    std::printf("%d\n", child);
    std::fflush(stdout);
    if (!stays) {
        return 0;
    }
    stay();
}

QByteArray firstLine(QProcess& process)
{
    QElapsedTimer waited;
    waited.start();
    while (!process.canReadLine() && process.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
        process.waitForReadyRead(100);
    }
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

int startAndCrash(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    OwnedProcess held;
    held.start(QCoreApplication::applicationFilePath(), {QLatin1String(HoldArgument)});
    const QByteArray heldsChild = firstLine(held);
    if (heldsChild.isEmpty()) {
        return 1;
    }
    std::printf("%lld %s\n", held.processId(), heldsChild.constData());
    std::fflush(stdout);
    // No core file of the crash in the build tree.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::abort();
}

// Reaps pid, a child of this process or an orphan taken in: the signal that
// ended it, 0 when it exited, -2 when it is nobody's here to reap, -1 when
// it still ran after ms (it is then killed and reaped, so nothing is left).
int endingSignal(pid_t pid, int ms)
{
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    for (;;) {
        const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
        if (reaped == pid) {
            return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
        if (reaped < 0) {
            return -2;
        }
        if (waited.elapsed() >= ms) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
}

} // namespace

void TestOwnedProcess::initTestCase()
{
    QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
}

void TestOwnedProcess::destructorEndsTheChildAndWhatItStarted_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("running, deaf to SIGTERM") << QString::fromLatin1(HoldArgument);
    // As a desktop's launcher does: the started program runs on alone.
    QTest::newRow("ended, its own child left") << QString::fromLatin1(HandOffArgument);
}

void TestOwnedProcess::destructorEndsTheChildAndWhatItStarted()
{
    QFETCH(QString, mode);
    pid_t left = 0;
    int ending = -1;
    {
        OwnedProcess process;
        QObject::connect(&process, &QProcess::finished,
                         [&](int, QProcess::ExitStatus status) { ending = int(status); });
        process.start(QCoreApplication::applicationFilePath(), {mode});
        left = firstLine(process).toInt();
        QVERIFY(left > 0);
        if (mode == QLatin1String(HandOffArgument)) {
            QVERIFY(process.waitForFinished(10000));
            QCOMPARE(process.exitCode(), 0);
        } else {
            process.terminate();
            QVERIFY(!process.waitForFinished(300));
        }
    }
    QCOMPARE(ending,
             int(mode == QLatin1String(HandOffArgument) ? QProcess::NormalExit : QProcess::CrashExit));
    QCOMPARE(endingSignal(left, 10000), SIGKILL);
}

void TestOwnedProcess::childEndsWithACrashedStarter()
{
    OwnedProcess starter;
    starter.start(QCoreApplication::applicationFilePath(), {QLatin1String(CrashArgument)});
    const QList<QByteArray> pids = firstLine(starter).split(' ');
    QVERIFY(starter.waitForFinished(10000));
    QCOMPARE(starter.exitStatus(), QProcess::CrashExit);
    QCOMPARE(pids.size(), 2);
    const pid_t held = pids.at(0).toInt();
    const pid_t heldsChild = pids.at(1).toInt();
    QVERIFY(held > 0 && heldsChild > 0);
    // Only the direct child is told of a crashed starter; what it started
    // in turn is this test's to end.
    const auto endHeldsChild = qScopeGuard([heldsChild] { endingSignal(heldsChild, 0); });
    QCOMPARE(endingSignal(held, 10000), SIGKILL);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], HoldArgument) == 0) {
        return hold(true);
    }
    if (argc == 2 && std::strcmp(argv[1], HandOffArgument) == 0) {
        return hold(false);
    }
    if (argc == 2 && std::strcmp(argv[1], CrashArgument) == 0) {
        return startAndCrash(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestOwnedProcess test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ownedprocess.moc"
