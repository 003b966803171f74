#include "OwnedProcess.h"
#include "RecordingLauncher.h"
#include "RunUntil.h"
#include "TestEnvironment.h"
#include <platform/ProcessWatch.h>
#include <platform/ViewerHelpService.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

// The end of another process, told by the event loop: the help viewer's
// way of ending with the program it was opened for.
class TestProcessWatch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tellsWhenTheProcessEnds_data();
    void tellsWhenTheProcessEnds();
    void processGoneAlreadyIsEndedAtOnce();
    void noProcessIsNotWatched_data();
    void noProcessIsNotWatched();
    void droppedWatchTellsNothing();
    void viewerIsToldWhoAsked();
};

namespace {

// A process that runs until its standard input is closed.
std::unique_ptr<OwnedProcess> startReader()
{
    auto process = std::make_unique<OwnedProcess>();
    process->start(QStringLiteral("/bin/cat"), {});
    return process->waitForStarted() ? std::move(process) : nullptr;
}

} // namespace

void TestProcessWatch::tellsWhenTheProcessEnds_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("ends by itself") << false;
    QTest::newRow("killed") << true;
}

void TestProcessWatch::tellsWhenTheProcessEnds()
{
    QFETCH(bool, killed);
    const std::unique_ptr<OwnedProcess> reader = startReader();
    QVERIFY(reader);
    int told = 0;
    ProcessWatch watch(reader->processId(), [&told] { ++told; });
    QCOMPARE(watch.state(), ProcessWatch::State::Watching);
    // Still running: a round trip through it, with the event loop run meanwhile.
    reader->write("ping\n");
    QVERIFY(runUntil([&] { return reader->bytesAvailable() >= 5; }));
    QCOMPARE(told, 0);
    QCOMPARE(watch.state(), ProcessWatch::State::Watching);

    if (killed) {
        reader->kill();
    } else {
        reader->closeWriteChannel();
    }
    QVERIFY(runUntil([&] { return told > 0; }));
    QCOMPARE(watch.state(), ProcessWatch::State::Ended);
    // Once.
    QVERIFY(runUntil([&] { return reader->state() == QProcess::NotRunning; }));
    QTest::qWait(20);
    QCOMPARE(told, 1);
}

void TestProcessWatch::processGoneAlreadyIsEndedAtOnce()
{
    qint64 pid = 0;
    {
        const std::unique_ptr<OwnedProcess> reader = startReader();
        QVERIFY(reader);
        pid = reader->processId();
        reader->closeWriteChannel();
        QVERIFY(reader->waitForFinished(5000));
    }
    int told = 0;
    ProcessWatch watch(pid, [&told] { ++told; });
    QCOMPARE(watch.state(), ProcessWatch::State::Ended);
    // From the event loop, not from inside the constructor.
    QCOMPARE(told, 0);
    QVERIFY(runUntil([&] { return told > 0; }));
    QCOMPARE(told, 1);
}

void TestProcessWatch::noProcessIsNotWatched_data()
{
    QTest::addColumn<qint64>("pid");
    QTest::newRow("none") << qint64(0);
    QTest::newRow("negative, a process group") << qint64(-1);
    QTest::newRow("beyond any process number") << (qint64(1) << 40);
}

void TestProcessWatch::noProcessIsNotWatched()
{
    QFETCH(qint64, pid);
    int told = 0;
    ProcessWatch watch(pid, [&told] { ++told; });
    QCOMPARE(watch.state(), ProcessWatch::State::Unknown);
    QTest::qWait(20);
    QCOMPARE(told, 0);
}

// A watch let go before the loop tells its end never calls into what it was
// told to call.
void TestProcessWatch::droppedWatchTellsNothing()
{
    const std::unique_ptr<OwnedProcess> reader = startReader();
    QVERIFY(reader);
    const qint64 pid = reader->processId();
    reader->closeWriteChannel();
    QVERIFY(reader->waitForFinished(5000));
    int told = 0;
    {
        ProcessWatch gone(pid, [&told] { ++told; });
        QCOMPARE(gone.state(), ProcessWatch::State::Ended);
    }
    const std::unique_ptr<OwnedProcess> other = startReader();
    QVERIFY(other);
    {
        ProcessWatch running(other->processId(), [&told] { ++told; });
        QCOMPARE(running.state(), ProcessWatch::State::Watching);
    }
    other->closeWriteChannel();
    QVERIFY(other->waitForFinished(5000));
    QTest::qWait(20);
    QCOMPARE(told, 0);
}

// The help viewer is told this process asked, before the file and topic.
void TestProcessWatch::viewerIsToldWhoAsked()
{
    TestEnvironment env;
    ViewerHelpService help(QStringLiteral("/opt/ardenta/ardenta-help"));
    help.showHelp(QStringLiteral("/opt/ardenta/orla.hlp"), 15);
    QCOMPARE(env.launcher.started.size(), 1);
    QCOMPARE(env.launcher.started.at(0).first, QStringLiteral("/opt/ardenta/ardenta-help"));
    QCOMPARE(env.launcher.started.at(0).second,
             (QStringList{QStringLiteral("--owner=") + QString::number(QCoreApplication::applicationPid()),
                          QStringLiteral("/opt/ardenta/orla.hlp"), QStringLiteral("15")}));
}

QTEST_GUILESS_MAIN(TestProcessWatch)
#include "tst_processwatch.moc"
