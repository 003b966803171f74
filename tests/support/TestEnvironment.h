#pragma once

#include "FakeDesktop.h"
#include "FakeOpenFileFinder.h"
#include "FaultyFileSystem.h"
#include "RecordingHelpService.h"
#include "RecordingLauncher.h"
#include "ScriptedMessageService.h"
#include "TestDir.h"

#include <platform/Platform.h>

#include <QThreadPool>

// Everything a test of the program needs: a temporary program folder with
// Config/ and Projects/, every platform service replaced by a double, the
// shared state reset, a pool of workers of its own and the program's
// pictures registered. Make one per
// test function; its end puts back the real services.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString programFolder() const { return dir.path(QStringLiteral("program")); }
    QString configFolder() const { return dir.path(QStringLiteral("program/Config")); }
    QString projectsFolder() const { return dir.path(QStringLiteral("program/Projects")); }
    // Relative to the program folder.
    QString programPath(const QString& relative) const
    {
        return programFolder() + QLatin1Char('/') + relative;
    }

    TestDir dir;
    FaultyFileSystem fileSystem;
    ScriptedMessageService messages;
    RecordingHelpService help;
    RecordingLauncher launcher;
    FakeDocumentOpener documentOpener;
    FakeWindowFinder windowFinder;
    FakeProgramFinder programFinder;
    FakeFolderBrowser folderBrowser;
    FakeOpenFileFinder openFileFinder;
    FakeDisplayConnection displayConnection;
    // The test's own workers, all joined before the doubles go.
    QThreadPool workers;

private:
    Services doubles();
    // Last, so the doubles above exist before they are installed.
    ScopedServices m_services;
};
