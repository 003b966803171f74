#include "BoundedChild.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include <core/WorkBudget.h>
#include <designkit/ObjectNames.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// A share that stops answering. A suite of its own: the window is made in a
// forked child, and Qt's painting threads of an earlier test would not
// survive the fork.
class TestMainWindowHungShare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hungShareLeavesTheWindowPaintingAndClosable();
};

namespace {

using Window = ShownMainWindow;

void makeProjects(TestEnvironment& env)
{
    env.dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env.dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("b"));
}

} // namespace

// A share that stops answering in the middle of a removal: the window goes
// on painting, the wait window says what is going on and then that the
// projects folder does not answer, and a close ends the program at once.
// In a child process, which the close ends.
void TestMainWindowHungShare::hungShareLeavesTheWindowPaintingAndClosable()
{
    // Everything is made in the child: no thread of the window's is running
    // when it forks.
    // The child ends by _Exit, past its own clean-up: its files go in a
    // folder this process removes.
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const int result = runInBoundedChild(
        [&] {
            qputenv("TMPDIR", QFile::encodeName(scratch.path()));
            TestEnvironment env;
            makeProjects(env);
            Window w;
            w.settle();
            WorkBudget::set(std::chrono::milliseconds(40), std::chrono::milliseconds(0));
            int paints = 0;
            struct PaintCounter : QObject
            {
                int* count = nullptr;
                bool eventFilter(QObject*, QEvent* event) override
                {
                    *count += event->type() == QEvent::Paint ? 1 : 0;
                    return false;
                }
            } counter;
            counter.count = &paints;
            w.form->installEventFilter(&counter);
            // Looks, while the removal waits, for one thing after another:
            // the wait window saying what is done, a paint of the window,
            // the wait window saying the share does not answer. Each comes
            // on a condition, however slowly this machine goes; a count of
            // looks bounds each, and the one that never came is the status.
            enum Stage
            {
                WaitWindowShown = 10,
                WindowPainted,
                NotAnswering
            };
            Stage stage = WaitWindowShown;
            int looks = 0;
            const auto waitText = [] {
                QWidget* shown = shownWaitWindow();
                return shown ? shown->findChild<QLabel*>()->text() : QString();
            };
            QTimer look;
            look.setInterval(10);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (++looks > 1000) {
                    std::_Exit(stage);
                }
                if (stage == WaitWindowShown && !waitText().isEmpty()) {
                    stage = WindowPainted;
                    looks = 0;
                    paints = 0;
                    w.form->update();
                } else if (stage == WindowPainted && paints > 0) {
                    stage = NotAnswering;
                    looks = 0;
                } else if (stage == NotAnswering && waitText().contains(QStringLiteral(
                                                        "Папка проектов не отвечает. Ожидание ответа…"))) {
                    // As the window manager's close box does.
                    QCloseEvent close;
                    QApplication::sendEvent(w.form, &close);
                    std::_Exit(13);
                }
            });
            look.start();
            env.messages.setNextAnswer(true);
            env.fileSystem.hold();
            w.click(ObjectNames::deleteButton);
            return 14;
        },
        60);
    QCOMPARE(result, 0);
}

QTEST_MAIN(TestMainWindowHungShare)
#include "tst_mainwindow_hungshare.moc"
