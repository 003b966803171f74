#include <platformgui/DesktopServices.h>

DesktopServices::DesktopServices() : m_installed(withDesktop(this)) {}

Services DesktopServices::withDesktop(DesktopServices* self)
{
    Services services = Platform::services();
    services.messages = &self->m_messages;
    services.folderBrowser = &self->m_folderBrowser;
    services.help = &self->m_help;
    return services;
}
