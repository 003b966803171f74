/*
 * Walks a fixed preference list, asks the shared launcher to find each program, and starts the
 * first one found with its own arguments.
 */
#include <platform/unix/DesktopSystemInformation.h>

#include <platform/Platform.h>
#include <platform/ProgramLauncher.h>

const QList<DesktopSystemInformation::Tool>& DesktopSystemInformation::candidates()
{
    static const QList<Tool> tools = {
        {QStringLiteral("hardinfo"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("info-overview")}},
        {QStringLiteral("kinfocenter"), {}},
        {QStringLiteral("lshw-gtk"), {}},
        {QStringLiteral("cpu-x"), {}},
    };
    return tools;
}

bool DesktopSystemInformation::startTool()
{
    ProgramLauncher& launcher = Platform::launcher();
    for (const Tool& tool : candidates()) {
        const QString path = launcher.findExecutable(tool.program);
        if (!path.isEmpty()) {
            // Returns whatever the start gives. With only kinfocenter installed, two lookups come
            // back empty and the third ends the loop.
            return launcher.startDetached(path, tool.arguments);
        }
    }
    return false;
}
