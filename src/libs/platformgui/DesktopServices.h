#pragma once

#include <platform/Platform.h>
#include <platform/ViewerHelpService.h>
#include <platformgui/QtFolderBrowser.h>
#include <platformgui/QtMessageService.h>

// The desktop services that need widgets, installed for the lifetime of this
// object: the program makes one for its whole run.
class DesktopServices
{
public:
    DesktopServices();

private:
    static Services withDesktop(DesktopServices* self);

    QtMessageService m_messages;
    QtFolderBrowser m_folderBrowser;
    ViewerHelpService m_helpButton;
    // Last, so the services above exist before they are installed.
    ScopedServices m_installed;
};
