/*
 * Gives the program one access point per desktop service. Each getter and setter of Platform
 * forwards to a file-local slot, which prefers an installed double and otherwise falls back to the
 * real backend. The slots are plain globals without a lock, so a double has to be installed before
 * the code that should meet it asks for the service.
 */
#include "Platform.h"

#include "ProcessLauncher.h"
#include "QtFolderBrowser.h"
#include "QtMessageService.h"
#include "ViewerHelpService.h"
#include "unix/GioDocumentOpener.h"
#include "unix/UnixFileSystem.h"
#include "unix/UnixRegistry.h"
#include "unix/X11WindowFinder.h"

namespace {

// One slot per service: the installed double, or the real backend made on
// first use.
template <typename Interface, typename Backend> struct Slot
{
    // Not owned and never deleted here; null means that the real backend answers.
    Interface* installed = nullptr;

    Interface& get()
    {
        if (installed) {
            return *installed;
        }
        // Built at the first call that finds no double, then kept until the program exits. A run
        // that installs its double before any use never constructs the backend. The static belongs
        // to the template instance, so two slots with the same pair of types would share one
        // backend.
        static Backend backend;
        return backend;
    }
    Interface* set(Interface* service)
    {
        // Null when the real backend was in place, so handing the result back to set() restores
        // the earlier state in either case.
        Interface* previous = installed;
        installed = service;
        return previous;
    }
};

Slot<FileSystem, UnixFileSystem> s_fileSystem;
Slot<MessageService, QtMessageService> s_messages;
Slot<HelpService, ViewerHelpService> s_help;
Slot<ProgramLauncher, ProcessLauncher> s_launcher;
Slot<DocumentOpener, GioDocumentOpener> s_documentOpener;
Slot<WindowFinder, X11WindowFinder> s_windowFinder;
Slot<FolderBrowser, QtFolderBrowser> s_folderBrowser;
Slot<Registry, UnixRegistry> s_registry;

} // namespace

FileSystem& Platform::fileSystem()
{
    return s_fileSystem.get();
}
MessageService& Platform::messages()
{
    return s_messages.get();
}
HelpService& Platform::help()
{
    return s_help.get();
}
ProgramLauncher& Platform::launcher()
{
    return s_launcher.get();
}
DocumentOpener& Platform::documentOpener()
{
    return s_documentOpener.get();
}
WindowFinder& Platform::windowFinder()
{
    return s_windowFinder.get();
}
FolderBrowser& Platform::folderBrowser()
{
    return s_folderBrowser.get();
}
Registry& Platform::registry()
{
    return s_registry.get();
}

FileSystem* Platform::setFileSystem(FileSystem* service)
{
    return s_fileSystem.set(service);
}
MessageService* Platform::setMessages(MessageService* service)
{
    return s_messages.set(service);
}
HelpService* Platform::setHelp(HelpService* service)
{
    return s_help.set(service);
}
ProgramLauncher* Platform::setLauncher(ProgramLauncher* service)
{
    return s_launcher.set(service);
}
DocumentOpener* Platform::setDocumentOpener(DocumentOpener* service)
{
    return s_documentOpener.set(service);
}
WindowFinder* Platform::setWindowFinder(WindowFinder* service)
{
    return s_windowFinder.set(service);
}
FolderBrowser* Platform::setFolderBrowser(FolderBrowser* service)
{
    return s_folderBrowser.set(service);
}
Registry* Platform::setRegistry(Registry* service)
{
    return s_registry.set(service);
}
