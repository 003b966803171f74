#pragma once

#include <platform/FolderHandle.h>

#include <QString>

// The project record: one project's name, creator, initiator, description
// and folder, with the operations on its description file and folder.
// Every failure is shown through ShowMessage before false is returned.
class PlanProject
{
public:
    PlanProject();
    ~PlanProject();

    PlanProject(const PlanProject&) = delete;
    PlanProject& operator=(const PlanProject&) = delete;

    QString ProjectFolder() const { return m_projectFolder; }
    void setProjectFolder(const QString& vData) { m_projectFolder = vData; }
    QString folder() const { return m_folder; }
    void setFolder(const QString& vData) { m_folder = vData; }
    QString Description() const { return m_description; }
    void setDescription(const QString& vData) { m_description = vData; }
    QString Initiator() const { return m_initiator; }
    void setInitiator(const QString& vData) { m_initiator = vData; }
    QString Creator() const { return m_creator; }
    void setCreator(const QString& vData) { m_creator = vData; }
    QString Name() const { return m_name; }
    void setName(const QString& vData) { m_name = vData; }

    // The text after the last separator; empty when the path ends with one.
    QString ProjectNameFromPath(const QString& ProjectPath) const;

    // Creates the project ProjectPath (its parent must exist) from the
    // regular, visible files of SrcProjectPath, or of the template folder
    // when SrcProjectPath is empty, and this record's description file, all
    // or nothing (see ProjectAssembly). Links and special files of the source
    // are not copied.
    bool CreateProjectFolder(const QString& ProjectPath, const QString& SrcProjectPath);
    // What CreateProjectFolder shows when it cannot create ProjectPath.
    static QString folderCreationMessage(const QString& ProjectPath);

    // Name, folder, Creator, Initiator and Description of Src.
    void Copy(const PlanProject& Src);

    // Writes the description file of folder(), replacing the old one in one
    // step, so a failure at any point leaves the old or the new file whole.
    // Only into the folder the record was loaded from or created for: a
    // record whose load failed holds another project's data. Returns false
    // without a message when it may not save.
    bool SaveProject();
    // SaveProject only where descr still holds exactly the bytes this record
    // would write; a damaged file, or one changed by another instance since
    // the load, is left as it is. False, without a message, when not saved.
    bool SaveProjectIfUnchanged();
    // Whether SaveProject may write: folder() is the folder of the last
    // successful load or folder creation.
    bool canSave() const;
    // Whether folder holds a regular, visible file named descr.
    bool IsFolderIsProject(const QString& folder) const;
    // Fills the record from the folder ProjectName; the folder's own name
    // replaces the stored name. DoLock has no effect.
    bool LoadProject(const QString& ProjectName, bool DoLock);
    // Whether the folder of the last LoadProject held a description file,
    // whether or not it could be read.
    bool lastLoadFoundProject() const { return m_lastLoadFoundProject; }
    // Whether Name is set; shows "Не задано имя проекта!" unless dont_panic.
    bool Check(bool dont_panic) const;

    // These take no lock of their own and always succeed.
    bool LockProject(const QString& ProjectFolder);
    bool UnLockProject(const QString& ProjectFolder);
    // Whether a spreadsheet application has the project's workbook open: it
    // leaves a lock file beside it, seen on any display and by every user of
    // a shared projects folder.
    bool IsProjectLocked(const QString& ProjectFolder) const;

private:
    bool save(bool onlyIfUnchanged);

    QString m_name;
    QString m_creator;
    QString m_initiator;
    QString m_description;
    QString m_folder;
    QString m_projectFolder;
    // The folder this record's data belongs to; empty until a load or a
    // folder creation succeeds.
    QString m_savableFolder;
    FolderHandle::Identity m_savableIdentity;
    int m_lockHandle = -1;
    bool m_lastLoadFoundProject = false;
};
