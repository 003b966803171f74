/*
 * Keeps one table of service pointers for the process and hands each service out by reference. The
 * getters read the table through current() at each call, so a ScopedServices takes effect at once.
 * Nothing here deletes a service: whoever installs one keeps it alive while it is in the table.
 */
#include <platform/Platform.h>

#include <platform/NativeBackends.h>

#include <QThreadPool>
#include <QtGlobal>

namespace {

QThreadPool* s_workerPool = nullptr;

template <typename T> T& use(T* service, const char* name)
{
    if (!service) {
        // qFatal ends the program, so a null pointer is never dereferenced below.
        qFatal("no %s service installed", name);
    }
    return *service;
}

} // namespace

Services& Platform::current()
{
    // Filled by the first call only; later assignments through the reference replace the contents
    // without running nativeBackends() again.
    static Services services = nativeBackends();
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
ProgramFinder& Platform::programFinder()
{
    return use(current().programFinder, "program finder");
}
FolderBrowser& Platform::folderBrowser()
{
    return use(current().folderBrowser, "folder browser");
}
SystemInformation& Platform::systemInformation()
{
    return use(current().systemInformation, "system information");
}
OpenFileFinder& Platform::openFileFinder()
{
    return use(current().openFileFinder, "open file finder");
}
DisplayConnection& Platform::displayConnection()
{
    return use(current().displayConnection, "display connection");
}

// The old table is copied before the body overwrites all of it; a field left null in services is
// not filled from the old one.
ScopedServices::ScopedServices(const Services& services) : m_previous(Platform::current())
{
    Platform::current() = services;
}

ScopedServices::~ScopedServices()
{
    // Scopes must end in reverse order: were an outer one to end first, the inner one's end would
    // put the outer's services back.
    Platform::current() = m_previous;
}

QThreadPool* Platform::workerPool()
{
    return s_workerPool ? s_workerPool : QThreadPool::globalInstance();
}

void Platform::setWorkerPool(QThreadPool* pool)
{
    s_workerPool = pool;
}
