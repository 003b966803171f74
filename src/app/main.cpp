#include "CommandLine.h"
#include "Startup.h"

#include <platformgui/DesktopServices.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before QApplication: it needs a display, and --help must not.
    const CommandLine commandLine = CommandLine::fromArgv(argc, argv);
    if (commandLine.action() != CommandLine::Action::Run) {
        return commandLine.answer(stdout, stderr);
    }
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    const DesktopServices desktop;
    return Startup::Main();
}
