#include <core/PlanProject.h>
#include <core/ProgramFiles.h>

#include <core/AppState.h>
#include <core/DescriptionFile.h>
#include <core/ProjectAssembly.h>
#include <core/ProjectStore.h>
#include <core/SharedRoutines.h>
#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/FolderHandle.h>
#include <platform/Platform.h>

PlanProject::PlanProject() = default;

PlanProject::~PlanProject()
{
    if (m_lockHandle != -1) {
        UnLockProject(m_folder);
    }
}

QString PlanProject::ProjectNameFromPath(const QString& ProjectPath) const
{
    return ProjectPath.mid(ProjectPath.lastIndexOf(FileSystem::separator()) + 1);
}

bool PlanProject::CreateProjectFolder(const QString& ProjectPath, const QString& SrcProjectPath)
{
    const QString problem = DescriptionFile::unstorableField(m_creator, m_initiator, m_description);
    if (!problem.isEmpty()) {
        SharedRoutines::ShowMessage(problem);
        return false;
    }
    const int slash = ProjectPath.lastIndexOf(FileSystem::separator());
    ProjectAssembly::Request request;
    request.projectsFolder = slash >= 0 ? ProjectPath.left(slash) : QString(QLatin1Char('.'));
    request.listedFolder = AppState::listedProjectsFolder();
    request.name = ProjectPath.mid(slash + 1);
    request.source = SrcProjectPath.isEmpty() ? AppState::ConfigFolder() : SrcProjectPath;
    request.description = DescriptionFile::encode({m_name, m_creator, m_initiator, m_description});
    // A copy comes from the project this record was loaded from.
    if (!SrcProjectPath.isEmpty() && SrcProjectPath == m_savableFolder) {
        request.sourceFolder = m_savableIdentity;
    }
    FolderHandle::Identity created;
    const Outcome outcome = ProjectAssembly::assemble(request, &created);
    if (!outcome.succeeded()) {
        SharedRoutines::ShowMessage(outcome.message);
        return false;
    }
    m_savableFolder = ProjectPath;
    m_savableIdentity = created;
    return true;
}

QString PlanProject::folderCreationMessage(const QString& ProjectPath)
{
    return ProjectAssembly::folderCreationMessage(ProjectPath);
}

void PlanProject::Copy(const PlanProject& Src)
{
    setName(Src.Name());
    setFolder(Src.folder());
    setCreator(Src.Creator());
    setInitiator(Src.Initiator());
    setDescription(Src.Description());
}

bool PlanProject::canSave() const
{
    return !m_folder.isEmpty() && m_folder == m_savableFolder;
}

bool PlanProject::SaveProject()
{
    return save(false);
}

bool PlanProject::SaveProjectIfUnchanged()
{
    return save(true);
}

bool PlanProject::save(bool onlyIfUnchanged)
{
    // Without a folder the paths would name files outside any project; after
    // a failed load the fields belong to another project.
    if (!canSave()) {
        return false;
    }
    const QString problem = DescriptionFile::unstorableField(m_creator, m_initiator, m_description);
    if (!problem.isEmpty()) {
        // Such a record cannot match any file, so there is nothing to keep.
        if (!onlyIfUnchanged) {
            SharedRoutines::ShowMessage(problem);
        }
        return false;
    }

    FileSystem& fs = Platform::fileSystem();
    const QString temp = ProgramFiles::descriptionTempFile(m_folder);
    const QString target = ProgramFiles::descriptionFile(m_folder);
    const QByteArray tempName = ProgramFiles::descriptionTempFileName();
    const QByteArray targetName = ProgramFiles::descriptionFileName();
    const QByteArray bytes = DescriptionFile::encode({m_name, m_creator, m_initiator, m_description});
    const auto refuse = [&](const QString& message) {
        if (!onlyIfUnchanged) {
            SharedRoutines::ShowMessage(message);
        }
        return false;
    };

    // Written only into the very folder the data were loaded from: another
    // folder or a link put at its path since is not this project.
    const std::unique_ptr<FolderHandle> folder = fs.openFolder(m_folder);
    if (!folder || (m_savableIdentity.isKnown() && folder->identity() != m_savableIdentity)) {
        return refuse(QStringLiteral("Не удается создать файл ") + target);
    }
    // A link or a special file at descr is not replaced: the user put it there.
    const FolderHandle::EntryKind stored = folder->entryKind(targetName);
    if (stored != FolderHandle::EntryKind::Absent && stored != FolderHandle::EntryKind::File) {
        return refuse(QStringLiteral("Не удается создать файл ") + target);
    }
    // A leftover temporary is taken over: another save may hold it, and the
    // exclusive open waits for that save to finish. One we may not write (a
    // crashed save of another user) is removed once nobody holds it.
    std::unique_ptr<FileHandle> file = folder->openFile(tempName, FileSystem::OpenMode::WriteExclusive);
    if (!file && folder->entryKind(tempName) == FolderHandle::EntryKind::File &&
        folder->removeUnheldFile(tempName)) {
        file = folder->openFile(tempName, FileSystem::OpenMode::WriteExclusive);
    }
    if (!file) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается создать файл ") + target);
        return false;
    }
    if (onlyIfUnchanged) {
        // Compared while the temporary is held, so no other save can land
        // between the comparison and the rename.
        std::unique_ptr<FileHandle> current = folder->openFile(targetName, FileSystem::OpenMode::ReadShared);
        bool read = false;
        const QByteArray held = current ? current->readAll(&read) : QByteArray();
        current.reset();
        if (!read || held != bytes) {
            folder->removeFile(tempName);
            return false;
        }
    }
    if (!file->write(bytes) || !file->sync()) {
        // The old description stays; a half-written temporary must not linger.
        folder->removeFile(tempName);
        SharedRoutines::ShowMessage(QStringLiteral("Не удается записать файл ") + target);
        return false;
    }
    if (!fs.replacesInOneStep() && folder->entryKind(targetName) == FolderHandle::EntryKind::File &&
        !folder->removeFile(targetName)) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить файл ") + target);
        return false;
    }
    // Renamed while still held: a save waiting for the temporary then finds
    // it gone from its name and starts over, instead of cutting this one.
    if (!folder->replaceFile(tempName, targetName)) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается переименовать файл ") + temp +
                                    QStringLiteral(" в ") + target);
        return false;
    }
    // The data are flushed and in place: a failing close loses nothing.
    file->close();
    return true;
}

bool PlanProject::IsFolderIsProject(const QString& folder) const
{
    const std::unique_ptr<FolderHandle> held = Platform::fileSystem().openFolder(folder);
    return held && held->entryKind(ProgramFiles::descriptionFileName()) == FolderHandle::EntryKind::File;
}

bool PlanProject::LoadProject(const QString& ProjectName, bool DoLock)
{
    Q_UNUSED(DoLock);
    // The folder is held from here on: what is read, and the identity a save
    // checks, belong to one folder, whatever is put at its path meanwhile.
    const std::unique_ptr<FolderHandle> folder = Platform::fileSystem().openFolder(ProjectName);
    m_lastLoadFoundProject =
        folder && folder->entryKind(ProgramFiles::descriptionFileName()) == FolderHandle::EntryKind::File;
    if (!m_lastLoadFoundProject) {
        SharedRoutines::ShowMessage(ProjectName + QStringLiteral("\r") +
                                    QStringLiteral(" не является проектом программы Ardenta !"));
        return false;
    }
    m_folder = ProjectName;
    const QString path = ProgramFiles::descriptionFile(ProjectName);
    // Shared: other instances reading the same project never make this fail;
    // a save in progress is waited for.
    std::unique_ptr<FileHandle> file =
        folder->openFile(ProgramFiles::descriptionFileName(), FileSystem::OpenMode::ReadShared);
    if (!file) {
        // The fields still belong to the project loaded before.
        m_savableFolder.clear();
        m_savableIdentity = {};
        SharedRoutines::ShowMessage(QStringLiteral("Не удается открыть файл ") + path);
        return false;
    }
    const DescriptionFile::Fields fields = DescriptionFile::decode(file->readAll());
    file.reset();
    m_creator = fields.creator;
    m_initiator = fields.initiator;
    m_description = fields.description;
    // The folder's own name is the project's name; the stored one is dropped.
    m_name = ProjectNameFromPath(ProjectName);
    m_savableFolder = ProjectName;
    m_savableIdentity = folder->identity();
    return true;
}

bool PlanProject::Check(bool dont_panic) const
{
    if (!m_name.isEmpty()) {
        return true;
    }
    if (!dont_panic) {
        SharedRoutines::ShowMessage(QStringLiteral("Не задано имя проекта!"));
    }
    return false;
}

bool PlanProject::LockProject(const QString& ProjectFolder)
{
    Q_UNUSED(ProjectFolder);
    return true;
}

bool PlanProject::UnLockProject(const QString& ProjectFolder)
{
    Q_UNUSED(ProjectFolder);
    return true;
}

bool PlanProject::IsProjectLocked(const QString& ProjectFolder) const
{
    const std::unique_ptr<FolderHandle> folder = Platform::fileSystem().openFolder(ProjectFolder);
    return folder && ProjectStore::holdsWorkbookLock(*folder);
}
