/*
 * Answers the command line and exits unless its action is Run; a run returns the result of
 * Startup::Main as the exit code.
 */
#include "CommandLine.h"
#include "Startup.h"

#include <platform/ProcessMemory.h>
#include <platformgui/DesktopServices.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    ProcessMemory::prepare();
    // Before QApplication: it needs a display, and --help must not.
    const CommandLine commandLine = CommandLine::fromArgv(argc, argv);
    if (commandLine.action() != CommandLine::Action::Run) {
        return commandLine.answer(stdout, stderr);
    }
    QApplication app(argc, argv);
    // Registers the compiled-in resources before anything looks up a ":/" path.
    Q_INIT_RESOURCE(ardenta);
    Startup::prepare(app);
    const DesktopServices desktop;
    return Startup::Main();
}
