#pragma once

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
};
