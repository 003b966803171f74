/*
 * Hands out the Unix implementations of the platform services as a set of plain pointers to
 * objects shared by every caller.
 */
#include <platform/NativeBackends.h>

#include <platform/ProcessLauncher.h>
#include <platform/unix/DesktopSystemInformation.h>
#include <platform/unix/GioDocumentOpener.h>
#include <platform/unix/ProcOpenFileFinder.h>
#include <platform/unix/ProcProgramFinder.h>
#include <platform/unix/UnixFileSystem.h>
#include <platform/unix/X11WindowFinder.h>
#include <platform/unix/XcbDisplayConnection.h>

Services nativeBackends()
{
    // Function-local statics are built on the first call, in this order, and destroyed in reverse
    // at exit. Later calls return pointers to the same objects, so a caller must not delete them,
    // nor use them once static destruction has begun.
    static UnixFileSystem fileSystem;
    static ProcessLauncher launcher;
    static GioDocumentOpener documentOpener;
    static X11WindowFinder windowFinder;
    static ProcProgramFinder programFinder;
    static DesktopSystemInformation systemInformation;
    static ProcOpenFileFinder openFileFinder;
    static XcbDisplayConnection displayConnection;
    Services services;
    services.fileSystem = &fileSystem;
    services.launcher = &launcher;
    services.documentOpener = &documentOpener;
    services.windowFinder = &windowFinder;
    services.programFinder = &programFinder;
    services.systemInformation = &systemInformation;
    services.openFileFinder = &openFileFinder;
    services.displayConnection = &displayConnection;
    return services;
}
