#pragma once

#include <platform/DisplayConnection.h>
#include <platform/DocumentOpener.h>
#include <platform/FolderBrowser.h>
#include <platform/ProgramFinder.h>
#include <platform/WindowFinder.h>

#include <QStringList>

#include <functional>

// Scripted answers of the desktop shell, the window list, the process table
// and the folder browser; a display connection that ends nothing.
class FakeDocumentOpener : public DocumentOpener
{
public:
    Result openDocument(const QString& path) override
    {
        opened.append(path);
        if (whileOpening) {
            whileOpening();
        }
        return result;
    }
    Result result = Result::Started;
    QStringList opened;
    // Run as the document is opened: what the window shows then.
    std::function<void()> whileOpening;
};

class FakeWindowFinder : public WindowFinder
{
public:
    bool spreadsheetWindowExists() override
    {
        ++asked;
        return spreadsheetOpen;
    }
    bool spreadsheetOpen = false;
    int asked = 0;
};

// Asked on a worker, as the real one is; read once the wait is over.
class FakeProgramFinder : public ProgramFinder
{
public:
    bool spreadsheetRunning() override
    {
        ++asked;
        return running;
    }
    bool running = false;
    int asked = 0;
};

// The three lists grow together, so the same index in each belongs to the same call.
class FakeFolderBrowser : public FolderBrowser
{
public:
    QString browseForFolder(QWidget* parent, const QString& title, const QString& startFolder) override
    {
        parents.append(parent);
        titles.append(title);
        startFolders.append(startFolder);
        return answer;
    }
    QString answer; // empty: the user cancels
    QList<QWidget*> parents;
    QStringList titles;
    QStringList startFolders;
};

// The suites' windows are on the offscreen platform, with no connection to
// end; the real one is tried on an X server (tst_exitwindows).
class FakeDisplayConnection : public DisplayConnection
{
public:
    void endNow(void*) override {}
};
