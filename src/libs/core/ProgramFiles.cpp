#include <core/ProgramFiles.h>

#include <core/AppState.h>
#include <platform/FileSystem.h>

#include <QCoreApplication>
#include <QRandomGenerator>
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
    QStringList paths;
    for (const QByteArray& name : workbookLockFileNames()) {
        paths.append(FileSystem::join(projectFolder, QString::fromUtf8(name)));
    }
    return paths;
}

QByteArray ProgramFiles::descriptionFileName()
{
    return QByteArrayLiteral("descr");
}

QByteArray ProgramFiles::descriptionTempFileName()
{
    return QByteArrayLiteral("descr.tmp");
}

QList<QByteArray> ProgramFiles::workbookLockFileNames()
{
    return {QByteArrayLiteral(".~lock.orla.xls#"), QByteArrayLiteral("~$orla.xls")};
}

QByteArray ProgramFiles::workFolderName(const char* purpose)
{
    return QByteArrayLiteral(".ardenta-") + purpose + '-' +
           QByteArray::number(QCoreApplication::applicationPid()) + '-' +
           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

QString ProgramFiles::temporaryFor(const QString& path)
{
    return path + QStringLiteral(".tmp");
}
