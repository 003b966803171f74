#include <platform/ViewerHelpService.h>

#include <platform/Platform.h>
#include <platform/ProgramLauncher.h>

ViewerHelpService::ViewerHelpService(const QString& viewer) : m_viewer(viewer) {}

void ViewerHelpService::showHelp(const QString& helpFile, int context)
{
    // Detached, so a modal dialog of this program never blocks the viewer;
    // the viewer reports a missing file or topic itself.
    Platform::launcher().startDetached(m_viewer, {helpFile, QString::number(context)});
}
