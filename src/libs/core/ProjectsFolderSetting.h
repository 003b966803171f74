#pragma once

#include <core/Outcome.h>

#include <QString>
#include <QStringList>

// The projects-folder setting, ProjectsFolder.cfg: one line naming the
// folder the main window lists.
class ProjectsFolderSetting
{
public:
    enum class Status
    {
        Ok,
        OpenFailed,
        Unreadable, // empty, longer than a path can be, or a read error
    };

    // The files the setting is taken from, the first one present counting:
    // the settings file, and where that is in the user's folders, the one
    // installed with the program after it, so a user without a file of their
    // own starts from the administrator's. Decided from the program's state,
    // on the thread that sets it.
    static QStringList sources();

    // The projects folder that the first of sources present names,
    // defaultFolder when none is there; readFrom, where given, is set to the
    // file taken (empty for none), the one to name when it cannot be read.
    // Touches no shared state, so it may run on any thread.
    static Status read(const QStringList& sources, const QString& defaultFolder, QString* folder,
                       QString* readFrom = nullptr);
    // The same of the one file at path.
    static Status read(const QString& path, const QString& defaultFolder, QString* folder);

    // The projects folder of the settings, or the default one, made the
    // current one; the default folder is made where the program keeps its
    // files in the user's folders. Writes no setting. What to say when a
    // file is there but cannot be read.
    static Outcome load();
    // The current projects folder written to the settings file, unless the
    // settings name it already: a run where the folder is never changed
    // leaves no settings file behind, and the installed setting stays the
    // one a user follows until they choose another folder.
    static Outcome save();
};
