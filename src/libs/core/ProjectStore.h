#pragma once

#include <QString>
#include <QStringList>

// The projects of a projects folder as the windows list them: one listing
// for the main window, the source dialog and the existence test.
class ProjectStore
{
public:
    // A listing taken at one moment, to be used later if the folder has not
    // changed since.
    struct Listing
    {
        QString folder;
        QStringList names;
        qint64 stamp = -1;
    };

    // The names of the projects folder's sub-folders, links to folders
    // included, hidden ones left out, in listing order; empty when the folder
    // cannot be listed.
    static QStringList projectNames(const QString& projectsFolder);
    // Whether the projects folder has a folder of that name, letter case
    // aside; the name is taken as given, and "." and ".." count.
    static bool containsFolder(const QString& projectsFolder, const QString& name);

    // Deletes the project folder at path and its files, hidden ones too. A
    // link to a folder goes as a link, nothing of its target touched; a
    // folder holding a sub-folder is refused before anything is deleted.
    // Failures are shown through ShowMessage.
    static bool removeProject(const QString& path);

    static Listing list(const QString& projectsFolder);
    // True when listing is of projectsFolder and the folder has had no entry
    // added, removed or renamed since it was taken.
    static bool isCurrent(const Listing& listing, const QString& projectsFolder);
};
