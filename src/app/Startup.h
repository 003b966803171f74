#pragma once

#include <core/ProjectStore.h>
#include <platformgui/PendingWork.h>

class QApplication;

// The program's run: the splash window, then the main window until it closes.
class Startup
{
public:
    // Fonts, translations and the default folders, before any window.
    static void prepare(QApplication& app);
    static int Main();
    // The projects folder of the settings, listed on a worker while the
    // splash is up. It may be dropped unfinished: dropping it never waits
    // for a share that does not answer.
    static PendingWork<ProjectStore::Listing> listProjectsFolder();
};
