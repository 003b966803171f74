#include <core/AppState.h>

#include <core/ProgramFiles.h>
#include <platform/FileSystem.h>
#include <platform/Platform.h>

#include <QCoreApplication>
#include <QThread>

namespace {
QString s_programFolder;
QString s_configFolder;
QString s_projectsFolder;
std::shared_ptr<FolderHandle> s_listedProjectsFolder;
QStringList s_listedNames;
qint64 s_listedStamp = -1;
bool s_userFolders = false;

// The state belongs to the user-interface thread: a worker is handed what it
// needs as values, so a window changing the state never races it. Without an
// application object (a tool, a test of its own) there is no such thread.
void assertOnInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    Q_ASSERT_X(!app || QThread::currentThread() == app->thread(), "AppState",
               "used off the user-interface thread; hand the worker a value");
    Q_UNUSED(app);
}
} // namespace

QString AppState::applicationTitle()
{
    assertOnInterfaceThread();
    return QStringLiteral("Ardenta");
}

QString AppState::versionText()
{
    assertOnInterfaceThread();
    return QStringLiteral("Версия ") + ProgramFiles::version();
}

QString AppState::programFolder()
{
    assertOnInterfaceThread();
    if (s_programFolder.isEmpty()) {
        return QCoreApplication::applicationDirPath();
    }
    return s_programFolder;
}

void AppState::setProgramFolder(const QString& folder)
{
    assertOnInterfaceThread();
    s_programFolder = folder;
}

QString AppState::templateFolder()
{
    assertOnInterfaceThread();
    return s_configFolder;
}

void AppState::setTemplateFolder(const QString& folder)
{
    assertOnInterfaceThread();
    s_configFolder = folder;
}

QString AppState::projectsFolder()
{
    assertOnInterfaceThread();
    return s_projectsFolder;
}

void AppState::setProjectsFolder(const QString& folder)
{
    assertOnInterfaceThread();
    if (folder != s_projectsFolder) {
        s_listedProjectsFolder.reset();
        s_listedNames.clear();
        s_listedStamp = -1;
    }
    s_projectsFolder = folder;
}

std::shared_ptr<FolderHandle> AppState::listedProjectsFolder()
{
    assertOnInterfaceThread();
    return s_listedProjectsFolder;
}

void AppState::setListedProjectsFolder(std::shared_ptr<FolderHandle> folder)
{
    assertOnInterfaceThread();
    s_listedProjectsFolder = std::move(folder);
}

QStringList AppState::listedNames()
{
    assertOnInterfaceThread();
    return s_listedNames;
}

qint64 AppState::listedStamp()
{
    assertOnInterfaceThread();
    return s_listedStamp;
}

void AppState::setListedNames(const QStringList& names, qint64 stamp)
{
    assertOnInterfaceThread();
    s_listedNames = names;
    s_listedStamp = stamp;
}

QString AppState::resolvedFromProgramFolder(const QString& path)
{
    assertOnInterfaceThread();
    return ProgramFiles::resolvedFrom(programFolder(), path);
}

bool AppState::usesUserFolders()
{
    assertOnInterfaceThread();
    return s_userFolders;
}

void AppState::resetToDefaults()
{
    assertOnInterfaceThread();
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
