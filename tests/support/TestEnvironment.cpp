#include "TestEnvironment.h"

#include <core/AppState.h>
#include <core/CurrentProject.h>
#include <core/WorkBudget.h>
#include <core/WorkerPool.h>

// The pictures live in a static library, whose resources are registered only
// when asked for; Q_INIT_RESOURCE must be used outside any namespace.
// Registering them again is a no-op.
static void registerPictures()
{
    Q_INIT_RESOURCE(ardenta);
}

Services TestEnvironment::doubles()
{
    Services services;
    services.fileSystem = &fileSystem;
    services.messages = &messages;
    services.help = &help;
    services.launcher = &launcher;
    services.documentOpener = &documentOpener;
    services.windowFinder = &windowFinder;
    services.programFinder = &programFinder;
    services.folderBrowser = &folderBrowser;
    services.openFileFinder = &openFileFinder;
    services.displayConnection = &displayConnection;
    // The real one: it only looks programs up through the launcher double.
    services.systemInformation = Platform::services().systemInformation;
    return services;
}

TestEnvironment::TestEnvironment() : m_services(doubles())
{
    registerPictures();
    dir.makeDir(QStringLiteral("program/Config"));
    dir.makeDir(QStringLiteral("program/Projects"));
    WorkerPool::install(&workers);
    AppState::setProgramFolder(programFolder());
    AppState::resetToDefaults();
    CurrentProject::reset();
    // The program's own budgets: a test waits for what runs on a worker (a
    // selection's load) as the user does.
    WorkBudget::set(std::chrono::milliseconds(15), std::chrono::milliseconds(0));
}

TestEnvironment::~TestEnvironment()
{
    // No worker outlives the doubles it calls: a share held silent answers
    // now, and whatever still runs ends before anything goes.
    fileSystem.release();
    workers.waitForDone();
    // Their end, as the race check sees it.
    WorkerPool::handOver();
    WorkerPool::install(nullptr);
    WorkBudget::set(std::chrono::milliseconds(15), std::chrono::milliseconds(0));
    CurrentProject::reset();
    // The listed folder is a handle of this test's file system.
    AppState::setListedProjectsFolder(nullptr);
    AppState::setProgramFolder(QString());
}
