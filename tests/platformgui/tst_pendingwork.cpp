#include <platformgui/PendingWork.h>

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <memory>

// A handler asked for with whenDone runs once, from the event loop, once the
// result is there; a result taken or dropped first, or a context gone, runs
// none, whether the work was done before the handler was asked for or not.
class TestPendingWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void handlerRunsOnce_data();
    void handlerRunsOnce();
    void noHandlerOnceLetGo_data();
    void noHandlerOnceLetGo();
};

namespace {
enum class Source
{
    Ready,   // made with its value
    Started, // a job of the pool, over before the handler is asked for
};

PendingWork<int> made(Source source)
{
    if (source == Source::Ready) {
        return PendingWork<int>::ready(7);
    }
    PendingWork<int> work = PendingWork<int>::start([] { return 7; });
    // The job's own announcement stays queued until the loop runs.
    [&] {
        QVERIFY(work.waitFor(std::chrono::seconds(30)));
    }();
    return work;
}

// Rounds of the event loop enough for whatever was queued and what it queued.
void runTheLoop()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

enum class LetGo
{
    Taken,
    Dropped,
    ContextGone,
};
} // namespace

void TestPendingWork::handlerRunsOnce_data()
{
    QTest::addColumn<Source>("source");
    QTest::newRow("ready") << Source::Ready;
    QTest::newRow("started") << Source::Started;
}

void TestPendingWork::handlerRunsOnce()
{
    QFETCH(Source, source);
    PendingWork<int> work = made(source);
    QObject context;
    int runs = 0;
    work.whenDone(&context, [&] { ++runs; });
    QCOMPARE(runs, 0); // from the loop, never from inside whenDone
    runTheLoop();
    QCOMPARE(runs, 1);
    QCOMPARE(work.take(), 7);
}

void TestPendingWork::noHandlerOnceLetGo_data()
{
    QTest::addColumn<Source>("source");
    QTest::addColumn<LetGo>("letGo");
    QTest::newRow("ready, taken") << Source::Ready << LetGo::Taken;
    QTest::newRow("ready, dropped") << Source::Ready << LetGo::Dropped;
    QTest::newRow("ready, context gone") << Source::Ready << LetGo::ContextGone;
    QTest::newRow("started, taken") << Source::Started << LetGo::Taken;
    QTest::newRow("started, dropped") << Source::Started << LetGo::Dropped;
    QTest::newRow("started, context gone") << Source::Started << LetGo::ContextGone;
}

void TestPendingWork::noHandlerOnceLetGo()
{
    QFETCH(Source, source);
    QFETCH(LetGo, letGo);
    PendingWork<int> work = made(source);
    auto context = std::make_unique<QObject>();
    int runs = 0;
    work.whenDone(context.get(), [&] { ++runs; });
    switch (letGo) {
    case LetGo::Taken:
        QCOMPARE(work.take(), 7);
        break;
    case LetGo::Dropped:
        work.reset();
        break;
    case LetGo::ContextGone:
        context.reset();
        break;
    }
    runTheLoop();
    QCOMPARE(runs, 0);
}

QTEST_GUILESS_MAIN(TestPendingWork)
#include "tst_pendingwork.moc"
