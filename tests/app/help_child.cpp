// The program's run with its own help viewer, whose end tst_helpwindowends
// watches: Startup::Main with the platform's doubles, but the real help
// service and program launcher, so Справка starts the real ardenta-help.
//
// Once the main window is up it prints "ready". Then, on standard input,
// "help" presses Справка and "exit" presses Выход. Exit status 0 when the
// program ends; 3 when the run never got there.
#include "ProgramChild.h"
#include "Startup.h"
#include "TestEnvironment.h"
#include "WidgetLookup.h"
#include <designkit/ObjectNames.h>
#include <mainwindow/MainWindow.h>
#include <platform/Platform.h>
#include <platform/ProcessLauncher.h>
#include <platform/ViewerHelpService.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

void obey(int fd)
{
    char line[16] = {};
    if (::read(fd, line, sizeof line - 1) <= 0) {
        return;
    }
    MainWindow* form = shownMainWindow();
    if (!form) {
        return;
    }
    if (std::strncmp(line, "help", 4) == 0) {
        QTest::mouseClick(child<QAbstractButton>(form, ObjectNames::helpButton), Qt::LeftButton);
    } else if (std::strncmp(line, "exit", 4) == 0) {
        QTest::mouseClick(child<QAbstractButton>(form, ObjectNames::exitButton), Qt::LeftButton);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // For the whole run, as the program's own services are.
    static TestEnvironment* const env = new TestEnvironment;
    static ProcessLauncher launcher;
    static ViewerHelpService help(QStringLiteral(ARDENTA_HELP_VIEWER));
    Services services = Platform::services();
    services.launcher = &launcher;
    services.help = &help;
    static ScopedServices* const realHelp = new ScopedServices(services);
    Q_UNUSED(realHelp);
    env->dir.makeProject(QStringLiteral("program/Projects/A"), QStringLiteral("a"));

    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    commands.setEnabled(false);
    QObject::connect(&commands, &QSocketNotifier::activated, [] { obey(STDIN_FILENO); });

    QTimer poll;
    pollShownMainWindow(poll, [&](MainWindow* form) {
        if (form->isLoadingProject()) {
            return;
        }
        poll.stop();
        std::printf("ready\n");
        std::fflush(stdout);
        commands.setEnabled(true);
    });
    poll.start();
    return Startup::Main();
}
