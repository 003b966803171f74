#include <core/ProjectStore.h>

#include <core/SharedRoutines.h>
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

bool ProjectStore::removeProject(const QString& path)
{
    FileSystem& fs = Platform::fileSystem();
    // An entry that is a link to a folder goes as a link: its target is not
    // part of the projects folder, and nothing in it is touched.
    if (fs.isSymbolicLink(path)) {
        if (!fs.removeFile(path)) {
            SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить папку ") + path);
            return false;
        }
        return true;
    }
    // Every file goes, hidden ones too; links are removed as links, never
    // followed.
    // A folder that cannot be listed holds no file to delete: its removal
    // below reports it.
    bool listed = false;
    bool holdsFolder = false;
    const QStringList names = fs.allNonFolderEntries(path, &listed, &holdsFolder);
    // A sub-folder would keep the folder after its files were gone, leaving
    // a project without its data: refuse before anything is deleted.
    if (holdsFolder) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить папку ") + path);
        return false;
    }
    for (const QString& name : names) {
        if (!fs.removeFile(FileSystem::join(path, name))) {
            SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить файлы в папке ") + path);
            return false;
        }
    }
    if (!fs.removeDirectory(path)) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить папку ") + path);
        return false;
    }
    return true;
}
