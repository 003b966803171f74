#pragma once

#include <core/Outcome.h>
#include <core/ProjectRecord.h>
#include <core/ProjectStore.h>

#include <QString>

// The routines every window leans on.
class SharedRoutines
{
public:
    // A modal box with the text, the application title as caption, OK only.
    static void showMessage(const QString& text);
    // Shows what the outcome has to say, if anything; whether it succeeded.
    static bool report(const Outcome& outcome);
    // The projects folder's listing the main window holds, taken where the
    // window's state is kept, for work elsewhere (see ProjectStore).
    static ProjectStore::Listing listedProjects();
    // What a creation at projectPath from sourceFolder (empty: the template
    // folder) needs of the program's state, taken for the worker that makes
    // it: the listed folder, its stamp and the template folder.
    static ProjectRecord::Creation creationAt(const QString& projectPath, const QString& sourceFolder);
    // Opens orla.hlp of the program folder: its contents for context 1, else
    // the topic of that context. Does not wait for the viewer.
    static void showHelp(int context);

    // Removes blanks (code 32) from both ends; tabs and other white space stay.
    static QString trimBlanks(const QString& text);
};
