#include <platform/ViewerHelpService.h>

#include <platform/FileSystem.h>
#include <platform/Platform.h>
#include <platform/ProgramLauncher.h>

#include <QCoreApplication>

QString ViewerHelpService::viewerPath()
{
    return FileSystem::join(QCoreApplication::applicationDirPath(), QStringLiteral("ardenta-help"));
}

void ViewerHelpService::showHelp(const QString& helpFile, int context)
{
    // Detached, so a modal dialog of this program never blocks the viewer;
    // the viewer reports a missing file or topic itself.
    Platform::launcher().startDetached(viewerPath(), {helpFile, QString::number(context)});
}
