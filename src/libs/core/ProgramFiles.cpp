/*
 * Builds the program's paths, mostly by joining a fixed name to a folder chosen at run time. What
 * is installed with the program goes through inDataFolder, which follows layout(); the settings
 * and the default projects folder follow AppState::usesUserFolders instead, a separate choice.
 * Both start from AppState, so a path taken before its program folder is set does not hold
 * afterwards. Only makeUserFolder creates anything; the other functions return a path whether or
 * not something exists there.
 */
#include <core/ProgramFiles.h>

#include <core/AppState.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// The template folder's name, and what tells a program folder.
QString configName()
{
    return QStringLiteral("Config");
}

QString inProgramFolder(const QString& name)
{
    return FileSystem::join(AppState::programFolder(), name);
}

// A folder of the system layout, given by the build relative to the
// executable's folder (or absolute, where the install was configured so).
QString systemFolder(const QString& fromExecutable)
{
    if (FileSystem::isAbsolute(fromExecutable)) {
        return fromExecutable;
    }
    // Cleaning folds the ".." steps by text alone: "../share/ardenta" seen from /usr/bin becomes
    // /usr/share/ardenta.
    return QDir::cleanPath(inProgramFolder(fromExecutable));
}

QString systemDataFolder()
{
    return systemFolder(QStringLiteral(ARDENTA_SYSTEM_DATA_DIR));
}

// Must not be used inside layout(), which it calls: the two would recurse without end. That is why
// layout() joins its candidate folders itself.
QString inDataFolder(const QString& name)
{
    if (ProgramFiles::layout() == ProgramFiles::Layout::System) {
        return FileSystem::join(systemDataFolder(), name);
    }
    return inProgramFolder(name);
}

} // namespace

QString ProgramFiles::version()
{
    return QStringLiteral(ARDENTA_VERSION);
}

ProgramFiles::Layout ProgramFiles::layout()
{
    // Decided once per program folder: the files around the executable do
    // not move during a run, and every window asks.
    static QString decidedFor;
    // Both statics are read and written without a lock, one more reason to keep callers on the
    // user-interface thread.
    static Layout decided = Layout::ProgramFolder;
    const QString folder = AppState::programFolder();
    // decidedFor starts empty, so without the second test an empty program folder would match it
    // and return the initial value with nothing looked up.
    if (folder == decidedFor && !folder.isEmpty()) {
        return decided;
    }
    FileSystem& fs = Platform::fileSystem();
    // The order matters: a template folder beside the executable wins even where a system one
    // exists too.
    if (fs.isDirectory(inProgramFolder(configName()))) {
        decided = Layout::ProgramFolder;
    } else if (fs.isDirectory(FileSystem::join(systemDataFolder(), configName()))) {
        decided = Layout::System;
    } else {
        decided = Layout::ProgramFolder;
    }
    decidedFor = folder;
    return decided;
}

QString ProgramFiles::templateFolder()
{
    return inDataFolder(configName());
}

QString ProgramFiles::helpFile()
{
    return inDataFolder(QStringLiteral("orla.hlp"));
}

QString ProgramFiles::folderHelpFile()
{
    return inDataFolder(QStringLiteral("kesta.hlp"));
}

// The viewer has a system folder of its own, apart from the data files, so inDataFolder cannot
// serve here.
QString ProgramFiles::helpViewer()
{
    const QString name = QStringLiteral("ardenta-help");
    if (layout() == Layout::System) {
        return FileSystem::join(systemFolder(QStringLiteral(ARDENTA_SYSTEM_HELPER_DIR)), name);
    }
    return inProgramFolder(name);
}

QString ProgramFiles::settingsFolder()
{
    return AppState::usesUserFolders() ? userSettingsFolder() : AppState::programFolder();
}

QString ProgramFiles::projectsFolderSetting()
{
    return FileSystem::join(settingsFolder(), QStringLiteral("ProjectsFolder.cfg"));
}

// Has the same file name as projectsFolderSetting. With the program-folder layout and settings
// kept there, both functions give one and the same path.
QString ProgramFiles::installedProjectsFolderSetting()
{
    return inDataFolder(QStringLiteral("ProjectsFolder.cfg"));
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

QString ProgramFiles::resolvedFrom(const QString& programFolder, const QString& path)
{
    if (path.isEmpty() || FileSystem::isAbsolute(path)) {
        return path;
    }
    return FileSystem::join(programFolder, path);
}

bool ProgramFiles::makeUserFolder(const QString& folder, bool userFolders)
{
    FileSystem& fs = Platform::fileSystem();
    // Where user folders are not in use this returns true without looking, so true does not prove
    // that the folder exists.
    if (!userFolders || folder.isEmpty() || fs.isDirectory(folder)) {
        return true;
    }
    const int slash = folder.lastIndexOf(FileSystem::separator());
    if (slash > 0) {
        makeUserFolder(folder.left(slash), userFolders);
    }
    // Made meanwhile by another instance counts as made.
    return fs.makeDirectory(folder) || fs.isDirectory(folder);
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
    return FileSystem::join(projectFolder, QString::fromUtf8(workbookFileName()));
}

QStringList ProgramFiles::workbookLockFiles(const QString& projectFolder)
{
    QStringList paths;
    for (const QByteArray& name : workbookLockFileNames()) {
        paths.append(FileSystem::join(projectFolder, QString::fromUtf8(name)));
    }
    return paths;
}

// Spelled separately from descriptionFile; the two must change together, as a save opens the file
// by this name and reports it by that path.
QByteArray ProgramFiles::descriptionFileName()
{
    return QByteArrayLiteral("descr");
}

QByteArray ProgramFiles::descriptionTempFileName()
{
    return QByteArrayLiteral("descr.tmp");
}

QByteArray ProgramFiles::workbookFileName()
{
    return QByteArrayLiteral("orla.xls");
}

// Both names embed the workbook's file name, so they must follow any change in workbookFileName.
QList<QByteArray> ProgramFiles::workbookLockFileNames()
{
    return {QByteArrayLiteral(".~lock.orla.xls#"), QByteArrayLiteral("~$orla.xls")};
}

QByteArray ProgramFiles::workFolderName(const char* purpose)
{
    // The process id separates running instances, and the random number, in hexadecimal, separates
    // attempts within one process.
    return QByteArrayLiteral(".ardenta-") + purpose + '-' +
           QByteArray::number(QCoreApplication::applicationPid()) + '-' +
           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

QString ProgramFiles::temporaryFor(const QString& path)
{
    // Only appends, so a bare name works as well as a path, and the temporary stays in the
    // target's folder: LastCreator gives LastCreator.tmp.
    return path + QStringLiteral(".tmp");
}
