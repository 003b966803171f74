#include <platform/Platform.h>

#include <platform/ProcessLauncher.h>
#include <platform/unix/GioDocumentOpener.h>
#include <platform/unix/UnixFileSystem.h>
#include <platform/unix/UnixRegistry.h>
#include <platform/unix/X11WindowFinder.h>

#include <QtGlobal>

namespace {

Services realBackends()
{
    static UnixFileSystem fileSystem;
    static ProcessLauncher launcher;
    static GioDocumentOpener documentOpener;
    static X11WindowFinder windowFinder;
    static UnixRegistry registry;
    Services services;
    services.fileSystem = &fileSystem;
    services.launcher = &launcher;
    services.documentOpener = &documentOpener;
    services.windowFinder = &windowFinder;
    services.registry = &registry;
    return services;
}

template <typename T> T& use(T* service, const char* name)
{
    if (!service) {
        qFatal("no %s service installed", name);
    }
    return *service;
}

} // namespace

Services& Platform::current()
{
    static Services services = realBackends();
    return services;
}

const Services& Platform::services()
{
    return current();
}

FileSystem& Platform::fileSystem()
{
    return use(current().fileSystem, "file system");
}
MessageService& Platform::messages()
{
    return use(current().messages, "message");
}
HelpService& Platform::help()
{
    return use(current().help, "help");
}
ProgramLauncher& Platform::launcher()
{
    return use(current().launcher, "launcher");
}
DocumentOpener& Platform::documentOpener()
{
    return use(current().documentOpener, "document opener");
}
WindowFinder& Platform::windowFinder()
{
    return use(current().windowFinder, "window finder");
}
FolderBrowser& Platform::folderBrowser()
{
    return use(current().folderBrowser, "folder browser");
}
Registry& Platform::registry()
{
    return use(current().registry, "registry");
}

ScopedServices::ScopedServices(const Services& services) : m_previous(Platform::current())
{
    Platform::current() = services;
}

ScopedServices::~ScopedServices()
{
    Platform::current() = m_previous;
}
