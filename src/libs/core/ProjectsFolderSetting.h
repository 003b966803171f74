#pragma once

#include <core/Outcome.h>

#include <QString>
#include <QStringList>

#include <optional>

// The projects-folder setting, ProjectsFolder.cfg: one line naming the
// folder the main window lists. Read and written on a worker, from the values
// of a Places; only places() looks at the program's state.
class ProjectsFolderSetting
{
public:
    enum class Status
    {
        Ok,
        OpenFailed,
        Unreadable, // empty, longer than a path can be, or a read error
    };

    // Where the setting lies and what stands in for it, taken from the
    // program's state on the user-interface thread (see places): the work
    // with the files runs on a worker and reads nothing shared.
    struct Places
    {
        // The files the setting is taken from, the first one present
        // counting: the settings file, and where that is in the user's
        // folders, the one installed with the program after it, so a user
        // without a file of their own starts from the administrator's.
        QStringList sources;
        // The settings file a save writes, and the folder holding it.
        QString file;
        QString folder;
        // The projects folder where no setting names one.
        QString defaultFolder;
        // What a relative path in the setting is taken from.
        QString programFolder;
        // Whether the settings and the default projects folder are in the
        // user's folders, made there when first needed.
        bool userFolders = false;
    };
    // Decided from AppState: on the user-interface thread only.
    static Places places();

    // The projects folder that the first of the sources present names, the
    // default folder when none is there; readFrom, where given, is set to the
    // file taken (empty for none), the one to name when it cannot be read.
    static Status read(const Places& places, QString* folder, QString* readFrom = nullptr);
    // The projects folder that the line read from a setting names.
    static QString folderNamedBy(const QString& line, const Places& places);

    struct Loaded
    {
        // What to say when a file is there but cannot be read, or the
        // default folder, to be made, cannot be.
        Outcome outcome;
        // The projects folder to make the current one; none when the
        // setting could not be read, and the current one stays.
        std::optional<QString> folder;
    };
    // The projects folder of the settings, or the default one; the default
    // folder is made where the program keeps its files in the user's folders
    // and it is the one that is current (currentFolder, where the setting
    // cannot be read). Writes no setting, sets nothing: the caller does.
    static Loaded load(const Places& places, const QString& currentFolder);
    // folder written to the settings file, unless the settings name it
    // already: a run where the folder is never changed leaves no settings
    // file behind, and the installed setting stays the one a user follows
    // until they choose another folder.
    static Outcome save(const Places& places, const QString& folder);
};
