#include "BoundedChild.h"
#include <core/AppState.h>

#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>

// AppState belongs to the user-interface thread, and a debug build stops a
// worker that reads or writes it: the whole suite runs with the assertion on,
// so any step that still reaches for the program's state fails its test.
class TestAppState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void useOffTheInterfaceThreadStops_data();
    void useOffTheInterfaceThreadStops();
};

namespace {
enum Use
{
    Read,
    Write,
    TakeListedFolder,
};

void use(int what)
{
    switch (what) {
    case Read:
        (void)AppState::projectsFolder();
        break;
    case Write:
        AppState::setListedNames({}, -1);
        break;
    case TakeListedFolder:
        (void)AppState::listedProjectsFolder();
        break;
    }
}
} // namespace

void TestAppState::useOffTheInterfaceThreadStops_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<int>("what");
    QTest::newRow("read on the interface thread") << false << int(Read);
    QTest::newRow("written on the interface thread") << false << int(Write);
    QTest::newRow("read on a worker") << true << int(Read);
    QTest::newRow("written on a worker") << true << int(Write);
    QTest::newRow("listed folder taken on a worker") << true << int(TakeListedFolder);
}

void TestAppState::useOffTheInterfaceThreadStops()
{
#ifdef QT_NO_DEBUG
    QSKIP("the assertion is a debug build's");
#endif
    QFETCH(bool, onWorker);
    QFETCH(int, what);
    // In a child: the assertion ends the process it fails in, quietly, not
    // through the test library's report of a failed test and its stack dump.
    const int result = runInBoundedChild([onWorker, what] {
        std::signal(SIGABRT, SIG_DFL);
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtFatalMsg) {
                std::abort();
            }
        });
        if (!onWorker) {
            use(what);
            return 0;
        }
        // A stack larger than any thread of the parent's: the fork left their
        // stacks to the child's C library for reuse, and a new thread on one
        // of them would take the place of a parent's thread that
        // ThreadSanitizer still counts as alive, which it refuses.
        const std::unique_ptr<QThread> worker(QThread::create([what] { use(what); }));
        worker->setStackSize(64u << 20);
        worker->start();
        worker->wait();
        return 0;
    });
    QCOMPARE(result, onWorker ? -1 : 0);
}

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
