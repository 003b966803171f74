#pragma once

#include <core/Outcome.h>
#include <platform/FolderHandle.h>

#include <QString>
#include <QStringList>

#include <memory>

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
        // The folder the names and the stamp were read from, through this
        // one handle, held until the next listing; empty when it could not
        // be opened.
        std::shared_ptr<FolderHandle> held;
    };

    // The names of the projects folder's sub-folders, links to folders
    // included, hidden ones left out, in listing order; empty when the folder
    // cannot be listed.
    static QStringList projectNames(const QString& projectsFolder);
    // Whether the projects folder has a folder of that name, letter case
    // aside; the name is taken as given, and "." and ".." count.
    static bool containsFolder(const QString& projectsFolder, const QString& name);

    // Deletes the project name of the projects folder, all or nothing: the
    // workbook is looked at once more, the folder is moved out of sight
    // in one step (a hidden ".ardenta-deleting-…" folder), emptied through
    // its handle and removed; what cannot be deleted is moved back under its
    // name. A link to a folder goes as a link, nothing of its target
    // touched; a folder holding a sub-folder is refused before anything is
    // deleted. Nothing outside the project is ever touched.
    // The work goes through listed, the folder the list was made from, and
    // is refused when the path leads to another folder now (see
    // listedFolderAtPath). With the folder's stamp at its listing (-1:
    // unknown), the outcome says whether the removal was the folder's only
    // change since. Its description file goes last, so a removal that fails
    // part-way leaves a project that can be deleted again.
    static Outcome removeProject(const QString& projectsFolder, const QString& name,
                                 const std::shared_ptr<FolderHandle>& listed, qint64 listedStamp = -1);

    // The folder to work in: listed while the path projectsFolder still
    // leads to it (a held folder keeps its identity, also on a share that
    // numbers a folder anew once it is forgotten), or when where the path
    // leads cannot be told; without a listing, the folder at the path.
    // Empty, with replaced set, when the path leads to another folder: a
    // share that went away leaves its empty mount point behind, and whoever
    // may write the parent can put another folder there.
    static std::shared_ptr<FolderHandle> listedFolderAtPath(const QString& projectsFolder,
                                                            const std::shared_ptr<FolderHandle>& listed,
                                                            bool* replaced);
    // What is said when the projects folder is no longer the one listed.
    static QString replacedMessage(const QString& projectsFolder);

    // Whether a spreadsheet has the workbook of the held project folder open:
    // one of the lock files spreadsheets leave beside it is there (made on
    // any computer sharing the folder), or a process of this computer holds
    // the workbook open or was started with it (Gnumeric writes no lock
    // file). The processes are asked about the workbook by the path the
    // folder was opened by, so a folder moved since is still asked about
    // under the name a spreadsheet was given. The looks go out at once (on
    // a share, one round trip for all).
    static bool isWorkbookInUse(FolderHandle& project);

    // The folder opened once; its stamp, identity and names read through
    // that one handle, so a folder swapped meanwhile never mixes with it.
    // With the names of a listing still shown, each name that is there too
    // shares its text: listed while the list stays on screen, the folder
    // costs little more memory than the names that changed.
    static Listing list(const QString& projectsFolder, const QStringList& shown = {});
    // True when listing is of projectsFolder and the folder listed has had
    // no entry added, removed or renamed since it was taken.
    static bool isCurrent(const Listing& listing, const QString& projectsFolder);
    // As containsFolder and projectNames of listed.folder, answered by the
    // listing while it is current: on a share one look at the folder's stamp
    // instead of a pass over all its entries.
    static bool containsProject(const Listing& listed, const QString& name);
    static QStringList currentNames(const Listing& listed);
};
