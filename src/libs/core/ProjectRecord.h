#pragma once

#include <core/Outcome.h>
#include <core/ProjectData.h>
#include <core/WorkProgress.h>
#include <platform/FolderHandle.h>

#include <QString>

#include <memory>
#include <optional>

// One project: its fields and its folder, with the operations on its
// description file and folder. Each operation reports what happened and what
// to tell the user; it shows nothing itself.
class ProjectRecord
{
public:
    const ProjectData& data() const { return m_data; }
    void setData(const ProjectData& data) { m_data = data; }
    QString name() const { return m_data.name; }
    void setName(const QString& name) { m_data.name = name; }
    QString creator() const { return m_data.creator; }
    void setCreator(const QString& creator) { m_data.creator = creator; }
    QString initiator() const { return m_data.initiator; }
    void setInitiator(const QString& initiator) { m_data.initiator = initiator; }
    QString description() const { return m_data.description; }
    void setDescription(const QString& description) { m_data.description = description; }
    // The project's folder: the projects folder and the project's name.
    QString folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }

    // The text after the last separator; empty when the path ends with one.
    static QString projectNameFromPath(const QString& path);

    // What a creation needs besides the record, taken on the user-interface
    // thread (StateSnapshot::creationAt): the step runs on a worker and
    // reads nothing shared.
    struct Creation
    {
        // Where the project is made; its parent must exist.
        QString projectPath;
        // The project a copy starts from; empty: the template folder.
        QString sourceFolder;
        QString templateFolder;
        // The projects folder the list was made from, held, and its change
        // stamp then (see ProjectAssembly::Request).
        std::shared_ptr<FolderHandle> listedFolder;
        qint64 listedStamp = -1;
        WorkProgress* progress = nullptr;
    };
    // Makes the project at creation.projectPath from the regular, visible
    // files of its source folder, or of the template folder when it has
    // none, and this record's description file, all or nothing (see
    // ProjectAssembly). A copy's source must be the folder this record was
    // loaded from, if it was.
    Outcome createProject(const Creation& creation);
    // What is said when the folder projectPath cannot be made.
    static QString folderCreationMessage(const QString& projectPath);

    // Writes the description file of folder(), replacing the old one in one
    // step, so a failure at any point leaves the old or the new file whole.
    // Only into the folder the record was loaded from or created for: a
    // record whose load failed holds another project's data. Fails without
    // a message when it may not save.
    Outcome save();
    // save only where descr still holds exactly the bytes this record would
    // write; a damaged file, or one changed by another instance since the
    // load, is left as it is, without a message.
    Outcome saveIfUnchanged();
    // Whether save may write: folder() is the folder of the last successful
    // load or creation.
    bool canSave() const;

    // Whether folder holds a regular file named descr.
    static bool isProjectFolder(const QString& folder);
    // Fills the record from the project folder; the folder's own name
    // replaces the stored name. A link at the folder's path is followed only
    // when it is the user's own (see FileSystem::openProjectFolder): another
    // user's is no project of this user's to show, save into or copy from.
    Outcome load(const QString& folder);
    // Whether the folder of the last load held a description file, whether
    // or not it could be read.
    bool lastLoadFoundProject() const { return m_lastLoadFoundProject; }
    // Whether the fields are what this record itself has just written into
    // folder(), by a creation or a save, exactly as a load would read them
    // back: a window may show them without reading the file again.
    bool holdsWhatItWrote() const { return m_written && m_folder == m_savableFolder && *m_written == m_data; }

    // Whether a spreadsheet application has the project's workbook open: a
    // lock file beside it, left for every user of a shared projects folder,
    // or a process of this computer using it (see ProjectStore::isWorkbookInUse).
    // A folder that cannot be looked at counts as open: nothing is to be
    // done to a workbook whose use cannot be told.
    static bool isWorkbookOpen(const QString& projectFolder);

private:
    Outcome save(bool onlyIfUnchanged);
    // Remembers the fields as written, when a load would read back the same.
    void rememberWritten();

    ProjectData m_data;
    QString m_folder;
    // The folder this record's data belongs to, and that folder held: a
    // save writes into it alone, whatever is at its path by then. Empty
    // until a load or a creation succeeds.
    QString m_savableFolder;
    std::shared_ptr<FolderHandle> m_savableHandle;
    bool m_lastLoadFoundProject = false;
    std::optional<ProjectData> m_written;
};
