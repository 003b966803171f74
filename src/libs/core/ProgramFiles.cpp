#include <core/ProgramFiles.h>

#include <core/AppState.h>
#include <platform/FileSystem.h>

#include <QStandardPaths>

namespace {

QString inProgramFolder(const QString& name)
{
    return FileSystem::join(AppState::programFolder(), name);
}

} // namespace

QString ProgramFiles::version()
{
    return QStringLiteral(ARDENTA_VERSION);
}

QString ProgramFiles::templateFolder()
{
    return inProgramFolder(QStringLiteral("Config"));
}

QString ProgramFiles::helpFile()
{
    return inProgramFolder(QStringLiteral("orla.hlp"));
}

QString ProgramFiles::folderHelpFile()
{
    return inProgramFolder(QStringLiteral("kesta.hlp"));
}

QString ProgramFiles::helpViewer()
{
    return inProgramFolder(QStringLiteral("ardenta-help"));
}

QString ProgramFiles::settingsFolder()
{
    return AppState::usesUserFolders() ? userSettingsFolder() : AppState::programFolder();
}

QString ProgramFiles::projectsFolderSetting()
{
    return FileSystem::join(settingsFolder(), QStringLiteral("ProjectsFolder.cfg"));
}

QString ProgramFiles::lastCreatorSetting()
{
    return FileSystem::join(settingsFolder(), QStringLiteral("LastCreator"));
}

QString ProgramFiles::defaultProjectsFolder()
{
    return AppState::usesUserFolders() ? userProjectsFolder() : inProgramFolder(QStringLiteral("Projects"));
}

QString ProgramFiles::userSettingsFolder()
{
    // $XDG_CONFIG_HOME, or ~/.config where it is not set.
    return FileSystem::join(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                            QStringLiteral("ardenta"));
}

QString ProgramFiles::userProjectsFolder()
{
    return FileSystem::join(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            QStringLiteral("Проекты Ardenta"));
}

QString ProgramFiles::descriptionFile(const QString& projectFolder)
{
    return FileSystem::join(projectFolder, QStringLiteral("descr"));
}

QString ProgramFiles::descriptionTempFile(const QString& projectFolder)
{
    return FileSystem::join(projectFolder, QStringLiteral("descr.tmp"));
}

QString ProgramFiles::workbook(const QString& projectFolder)
{
    return FileSystem::join(projectFolder, QStringLiteral("orla.xls"));
}

QStringList ProgramFiles::workbookLockFiles(const QString& projectFolder)
{
    return {FileSystem::join(projectFolder, QStringLiteral(".~lock.orla.xls#")),
            FileSystem::join(projectFolder, QStringLiteral("~$orla.xls"))};
}

QString ProgramFiles::temporaryFor(const QString& path)
{
    return path + QStringLiteral(".tmp");
}
