#include <core/AppState.h>

#include <core/ProgramFiles.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QCoreApplication>

namespace {
QString s_programFolder;
QString s_configFolder;
QString s_projectsFolder;
std::shared_ptr<FolderHandle> s_listedProjectsFolder;
QStringList s_listedNames;
qint64 s_listedStamp = -1;
bool s_userFolders = false;
} // namespace

QString AppState::applicationTitle()
{
    return QStringLiteral("Ardenta");
}

QString AppState::versionText()
{
    return QStringLiteral("Версия ") + ProgramFiles::version();
}

QString AppState::programFolder()
{
    if (s_programFolder.isEmpty()) {
        return QCoreApplication::applicationDirPath();
    }
    return s_programFolder;
}

void AppState::setProgramFolder(const QString& folder)
{
    s_programFolder = folder;
}

QString AppState::templateFolder()
{
    return s_configFolder;
}

void AppState::setTemplateFolder(const QString& folder)
{
    s_configFolder = folder;
}

QString AppState::projectsFolder()
{
    return s_projectsFolder;
}

void AppState::setProjectsFolder(const QString& folder)
{
    if (folder != s_projectsFolder) {
        s_listedProjectsFolder.reset();
        s_listedNames.clear();
        s_listedStamp = -1;
    }
    s_projectsFolder = folder;
}

std::shared_ptr<FolderHandle> AppState::listedProjectsFolder()
{
    return s_listedProjectsFolder;
}

void AppState::setListedProjectsFolder(std::shared_ptr<FolderHandle> folder)
{
    s_listedProjectsFolder = std::move(folder);
}

QStringList AppState::listedNames()
{
    return s_listedNames;
}

qint64 AppState::listedStamp()
{
    return s_listedStamp;
}

void AppState::setListedNames(const QStringList& names, qint64 stamp)
{
    s_listedNames = names;
    s_listedStamp = stamp;
}

QString AppState::resolvedFromProgramFolder(const QString& path)
{
    if (path.isEmpty() || FileSystem::isAbsolute(path)) {
        return path;
    }
    return FileSystem::join(programFolder(), path);
}

bool AppState::usesUserFolders()
{
    return s_userFolders;
}

void AppState::makeUserFolder(const QString& folder)
{
    FileSystem& fs = Platform::fileSystem();
    if (!s_userFolders || folder.isEmpty() || fs.isDirectory(folder)) {
        return;
    }
    const int slash = folder.lastIndexOf(FileSystem::separator());
    if (slash > 0) {
        makeUserFolder(folder.left(slash));
    }
    // A failure shows later, where the folder is used.
    fs.makeDirectory(folder);
}

void AppState::resetToDefaults()
{
    // A system install keeps nothing of the user's beside its executable,
    // even where the user may write there (a prefix in the home: ~/.local/bin).
    s_userFolders = ProgramFiles::layout() == ProgramFiles::Layout::System ||
                    !Platform::fileSystem().isWritableFolder(programFolder());
    s_configFolder = ProgramFiles::templateFolder();
    s_projectsFolder = ProgramFiles::defaultProjectsFolder();
    s_listedProjectsFolder.reset();
    s_listedNames.clear();
    s_listedStamp = -1;
}
