#pragma once

#include <core/Outcome.h>

#include <QString>

// The projects-folder setting, ProjectsFolder.cfg: one line naming the
// folder the main window lists.
class ProjectsFolderSetting
{
public:
    enum class Status
    {
        Ok,
        OpenFailed,
        Unreadable, // empty, or a read error
    };
    // The projects folder that the settings file at path names, defaultFolder
    // when there is none; touches no shared state, so it may run on any thread.
    static Status read(const QString& path, const QString& defaultFolder, QString* folder);

    // The projects folder of the settings file, or the default one, made
    // the current one; the default folder is made where the program keeps
    // its files in the user's folders. What to say when the file is there
    // but cannot be read.
    static Outcome load();
    // The current projects folder written to the settings file.
    static Outcome save();
};
