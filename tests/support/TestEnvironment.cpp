#include "TestEnvironment.h"

#include "AppState.h"
#include "CurrentProject.h"
#include "Platform.h"

// The pictures live in a static library, whose resources are registered only
// when asked for; Q_INIT_RESOURCE must be used outside any namespace.
// Registering them again is a no-op.
static void registerPictures()
{
    Q_INIT_RESOURCE(ardenta);
}

TestEnvironment::TestEnvironment()
{
    registerPictures();
    dir.makeDir(QStringLiteral("program/Config"));
    dir.makeDir(QStringLiteral("program/Projects"));
    AppState::setProgramFolder(programFolder());
    AppState::resetToDefaults();
    CurrentProject::reset();
    Platform::setFileSystem(&fileSystem);
    Platform::setMessages(&messages);
    Platform::setHelp(&help);
    Platform::setLauncher(&launcher);
    Platform::setDocumentOpener(&documentOpener);
    Platform::setWindowFinder(&windowFinder);
    Platform::setFolderBrowser(&folderBrowser);
    Platform::setRegistry(&registry);
}

TestEnvironment::~TestEnvironment()
{
    Platform::setFileSystem(nullptr);
    Platform::setMessages(nullptr);
    Platform::setHelp(nullptr);
    Platform::setLauncher(nullptr);
    Platform::setDocumentOpener(nullptr);
    Platform::setWindowFinder(nullptr);
    Platform::setFolderBrowser(nullptr);
    Platform::setRegistry(nullptr);
    CurrentProject::reset();
    AppState::setProgramFolder(QString());
}
