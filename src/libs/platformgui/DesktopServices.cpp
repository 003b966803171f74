/*
 * Takes the platform's current services, puts this object's message, folder and help members in
 * their place, and installs the result through m_installed.
 */
#include <platformgui/DesktopServices.h>

#include <core/ProgramFiles.h>

DesktopServices::DesktopServices() : m_helpButton(ProgramFiles::helpViewer()), m_installed(withDesktop(this))
{}

Services DesktopServices::withDesktop(DesktopServices* self)
{
    Services services = Platform::services();
    services.messages = &self->m_messages;
    services.folderBrowser = &self->m_folderBrowser;
    services.help = &self->m_helpButton;
    return services;
}
