#include <platform/ViewerHelpService.h>

#include <platform/Platform.h>
#include <platform/ProgramLauncher.h>

#include <QCoreApplication>

ViewerHelpService::ViewerHelpService(const QString& viewer) : m_viewer(viewer) {}

void ViewerHelpService::showHelp(const QString& helpFile, int context)
{
    // Detached, so a modal dialog of this program never blocks the viewer;
    // the viewer reports a missing file or topic itself. It is told which
    // process asked, and ends once this one has: no window of the program
    // stays after it.
    Platform::launcher().startDetached(
        m_viewer, {QStringLiteral("--owner=") + QString::number(QCoreApplication::applicationPid()), helpFile,
                   QString::number(context)});
}
