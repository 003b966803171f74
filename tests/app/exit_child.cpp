// The program's run on a real X display, whose end tst_exitwindows watches.
// Startup::Main with the platform's doubles, the display connection the
// real one; a worker of the program gets stuck in the kernel (a read of a
// pipe nobody writes), as on a share that stopped answering.
//
//   exit_child waiting   the main window waits for the stuck step (a
//                        refresh of the list), its wait window shown
//   exit_child idle      only the selection's load is stuck; the window
//                        does not wait
//
// Once there it prints "ready TID WINDOW...": the stuck thread, the main
// window, then the wait window if any. Then, on standard input, "exit"
// presses Выход, "plain" ends the process with _Exit and nothing else; the
// test sends the close box's message itself. Exit status 0 by every way of
// ending; 3 when the run never got there.
#include "ProgramChild.h"
#include "Startup.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <core/WorkBudget.h>
#include <designkit/ObjectNames.h>
#include <mainwindow/MainWindow.h>
#include <platform/Platform.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> s_armed{false};
std::atomic<long> s_stuckThread{0};

QWidget* shownWaitWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("waitWindow") && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

// Commands from the test, one a line.
void obey(int fd)
{
    char line[16] = {};
    const ssize_t got = ::read(fd, line, sizeof line - 1);
    if (got <= 0) {
        return;
    }
    if (std::strncmp(line, "plain", 5) == 0) {
        std::_Exit(0);
    }
    if (std::strncmp(line, "exit", 4) == 0) {
        if (MainWindow* form = shownMainWindow()) {
            QTest::mouseClick(child<QAbstractButton>(form, ObjectNames::exitButton), Qt::LeftButton);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const bool waiting = argc > 1 && std::strcmp(argv[1], "waiting") == 0;
    QApplication app(argc, argv);
    // The doubles for the whole run, as the program's own services are: the
    // stuck worker still uses them while the process ends. The display
    // connection stays the real one, which is what is tried.
    DisplayConnection* const display = Platform::services().displayConnection;
    static TestEnvironment* const env = new TestEnvironment;
    Services services = Platform::services();
    services.displayConnection = display;
    static ScopedServices* const realDisplay = new ScopedServices(services);
    Q_UNUSED(realDisplay);
    env->dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));
    env->dir.makeProject(QStringLiteral("program/Projects/B"), QStringLiteral("b"));

    static int never[2] = {-1, -1};
    if (::pipe(never) != 0) {
        return 3;
    }
    const std::thread::id mainThread = std::this_thread::get_id();
    env->fileSystem.beforeStep = [mainThread](const QString&, const QString&) {
        if (std::this_thread::get_id() != mainThread && s_armed.exchange(false)) {
            s_stuckThread = static_cast<long>(::syscall(SYS_gettid));
            char c = 0;
            while (::read(never[0], &c, 1) != 0) {
            }
        }
    };

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    commands.setEnabled(false);
    QObject::connect(&commands, &QSocketNotifier::activated, [] { obey(STDIN_FILENO); });

    bool stuck = false;
    QTimer poll;
    pollShownMainWindow(poll, [&](MainWindow* form) {
        if (!stuck) {
            if (form->isLoadingProject()) {
                return;
            }
            stuck = true;
            // Waits that run the event loop, as on a share.
            WorkBudget::set(std::chrono::milliseconds(40), std::chrono::milliseconds(0));
            if (waiting) {
                // Armed with no event between it and the refresh's first
                // step, so no other job (the list following the folder) can
                // take the stuck step; again later while one is under way.
                QTimer::singleShot(0, form, [form, &stuck] {
                    if (form->isLoadingProject()) {
                        stuck = false;
                        return;
                    }
                    s_armed = true;
                    form->refreshProjectList();
                });
            } else {
                s_armed = true;
                selectRow(child<QAbstractItemView>(form, ObjectNames::projectList), 1);
            }
            return;
        }
        QWidget* waitWindow = shownWaitWindow();
        if (s_stuckThread == 0 || (waiting && !waitWindow)) {
            return;
        }
        poll.stop();
        std::printf("ready %ld %llu", s_stuckThread.load(), static_cast<unsigned long long>(form->winId()));
        if (waitWindow) {
            std::printf(" %llu", static_cast<unsigned long long>(waitWindow->winId()));
        }
        std::printf("\n");
        std::fflush(stdout);
        commands.setEnabled(true);
    });
    poll.start();
    return Startup::Main();
}
