/*
 * Supplies the path rules and the default behaviour that a concrete file system inherits or
 * overrides. The sub-folder queries build on the virtual entries() and isDirectory(), the folder
 * opening and identity defaults on openFolder(), so overriding those primitives changes the
 * results here too. Nothing is kept between calls: each query lists or opens the folder afresh.
 */
#include <platform/FileSystem.h>

#include <platform/FileHandle.h>
#include <platform/FolderHandle.h>
#include <platform/NameOrder.h>

#include <QDir>

FileSystem::~FileSystem() = default;

QChar FileSystem::separator()
{
    return QDir::separator();
}

QString FileSystem::join(const QString& folder, const QString& name)
{
    return folder + separator() + name;
}

QString FileSystem::folderPath(const QString& folder)
{
    return folder.isEmpty() ? QString(separator()) : folder;
}

bool FileSystem::isAbsolute(const QString& path)
{
#ifdef Q_OS_WIN
    // "C:\\…" and "C:/…"; "C:name" is relative to that drive's current folder.
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
        (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'))) {
        return true;
    }
    // A UNC path, "\\\\server\\share".
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
#else
    return path.startsWith(separator());
#endif
}

bool FileSystem::replacesInOneStep() const
{
    return true;
}

QStringList FileSystem::subFolderNames(const QString& folder)
{
    QStringList names;
    // join() adds a separator of its own, so one at the end is cut first: "/" becomes "", and "/"
    // with "a" gives "/a", not "//a".
    const QString base = folder.endsWith(separator()) ? folder.chopped(1) : folder;
    for (const QString& name : entries(folder)) {
        if (name != QLatin1String(".") && name != QLatin1String("..") && isDirectory(join(base, name))) {
            names.append(name);
        }
    }
    return names;
}

QStringList FileSystem::sortedSubFolderNames(const QString& folder)
{
    QStringList names = subFolderNames(folder);
    NameOrder::sort(&names);
    return names;
}

bool FileSystem::hasSubFolder(const QString& folder, const QString& name)
{
    const QString base = folder.endsWith(separator()) ? folder.chopped(1) : folder;
    for (const QString& entry : entries(folder)) {
        // The listed spelling is tested, not the one asked for, since the two may differ in case.
        // A file that matches does not end the search: a folder differing only in case may follow.
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && isDirectory(join(base, entry))) {
            return true;
        }
    }
    return false;
}

qint64 FileSystem::changeStamp(const QString& folder)
{
    Q_UNUSED(folder);
    return -1;
}

bool FileSystem::renamesOpenFiles(const QString& folder)
{
    Q_UNUSED(folder);
    return true;
}

std::unique_ptr<FolderHandle> FileSystem::openProjectFolder(const QString& path, OpenFailure* why)
{
    // why must not be null: it is written on success too.
    std::unique_ptr<FolderHandle> folder = openFolder(path);
    *why = folder ? OpenFailure::None : OpenFailure::Missing;
    return folder;
}

bool FileSystem::folderIdentity(const QString& path, FileIdentity* identity)
{
    // The handle lives until the return, so the folder is still held while its identity is read.
    const std::unique_ptr<FolderHandle> folder = openFolder(path);
    *identity = folder ? folder->identity() : FileIdentity();
    return true;
}
