#include <core/ProjectStore.h>

#include <platform/FileSystem.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>

QStringList ProjectStore::projectNames(const QString& projectsFolder)
{
    // Listed as folder + separator, so an empty setting lists the root as it always has.
    QStringList names = Platform::fileSystem().subFolderNames(projectsFolder + FileSystem::separator());
    NameOrder::sort(&names);
    return names;
}

bool ProjectStore::containsFolder(const QString& projectsFolder, const QString& name)
{
    return Platform::fileSystem().hasSubFolder(projectsFolder + FileSystem::separator(), name);
}

ProjectStore::Listing ProjectStore::list(const QString& projectsFolder)
{
    Listing listing;
    listing.folder = projectsFolder;
    // The stamp before the names: a change while they are read moves it.
    listing.stamp = Platform::fileSystem().changeStamp(projectsFolder + FileSystem::separator());
    listing.names = projectNames(projectsFolder);
    return listing;
}

bool ProjectStore::isCurrent(const Listing& listing, const QString& projectsFolder)
{
    return listing.folder == projectsFolder && listing.stamp != -1 &&
           Platform::fileSystem().changeStamp(projectsFolder + FileSystem::separator()) == listing.stamp;
}
