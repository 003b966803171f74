#include <core/PlanProject.h>
#include <core/ProgramFiles.h>

#include <core/AppState.h>
#include <core/DescriptionFile.h>
#include <core/SharedRoutines.h>
#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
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
    FileSystem& fs = Platform::fileSystem();
    const QString source = SrcProjectPath.isEmpty() ? AppState::ConfigFolder() : SrcProjectPath;
    if (!fs.makeDirectory(ProjectPath)) {
        SharedRoutines::ShowMessage(folderCreationMessage(ProjectPath));
        return false;
    }
    for (const QString& file : fs.files(source)) {
        if (!fs.copyFile(FileSystem::join(source, file), FileSystem::join(ProjectPath, file))) {
            SharedRoutines::ShowMessage(QStringLiteral("Не могу скопировать ") + file +
                                        QStringLiteral(" из папки ") + source + QStringLiteral(" в папку ") +
                                        ProjectPath);
            return false;
        }
    }
    m_savableFolder = ProjectPath;
    return true;
}

QString PlanProject::folderCreationMessage(const QString& ProjectPath)
{
    return QStringLiteral("Не могу создать папку ") + ProjectPath + QStringLiteral("\r\n") +
           QStringLiteral("Нет доступа или имя проекта содержит недопустимые, ") + QStringLiteral("\r\n") +
           QStringLiteral("с точки зрения операционной системы, символы.");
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
    const QByteArray bytes = DescriptionFile::encode({m_name, m_creator, m_initiator, m_description});

    // A link or a special file at descr is not replaced: the user put it there.
    if (!fs.isReplaceable(target)) {
        if (!onlyIfUnchanged) {
            SharedRoutines::ShowMessage(QStringLiteral("Не удается создать файл ") + target);
        }
        return false;
    }
    // A leftover temporary is taken over, not deleted: another save may hold
    // it, and the exclusive open waits for that save to finish.
    std::unique_ptr<FileHandle> file = fs.open(temp, FileSystem::OpenMode::WriteExclusive);
    if (!file) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается создать файл ") + target);
        return false;
    }
    if (onlyIfUnchanged) {
        // Compared while the temporary is held, so no other save can land
        // between the comparison and the rename.
        std::unique_ptr<FileHandle> current = fs.open(target, FileSystem::OpenMode::ReadShared);
        bool read = false;
        const QByteArray stored = current ? current->readAll(&read) : QByteArray();
        current.reset();
        if (!read || stored != bytes) {
            fs.removeFile(temp);
            return false;
        }
    }
    if (!file->write(bytes) || !file->sync()) {
        // The old description stays; a half-written temporary must not linger.
        fs.removeFile(temp);
        SharedRoutines::ShowMessage(QStringLiteral("Не удается записать файл ") + target);
        return false;
    }
    if (!fs.replacesInOneStep() && fs.isFile(target) && !fs.removeFile(target)) {
        SharedRoutines::ShowMessage(QStringLiteral("Не удается удалить файл ") + target);
        return false;
    }
    // Renamed while still held: a save waiting for the temporary then finds
    // it gone from its name and starts over, instead of cutting this one.
    if (!fs.replaceFile(temp, target)) {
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
    return Platform::fileSystem().isFile(ProgramFiles::descriptionFile(folder));
}

bool PlanProject::LoadProject(const QString& ProjectName, bool DoLock)
{
    Q_UNUSED(DoLock);
    if (!IsFolderIsProject(ProjectName)) {
        SharedRoutines::ShowMessage(ProjectName + QStringLiteral("\r") +
                                    QStringLiteral(" не является проектом программы Ardenta !"));
        return false;
    }
    m_folder = ProjectName;
    const QString path = ProgramFiles::descriptionFile(ProjectName);
    // Shared: other instances reading the same project never make this fail;
    // a save in progress is waited for.
    std::unique_ptr<FileHandle> file = Platform::fileSystem().open(path, FileSystem::OpenMode::ReadShared);
    if (!file) {
        // The fields still belong to the project loaded before.
        m_savableFolder.clear();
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
    FileSystem& fs = Platform::fileSystem();
    for (const QString& path : ProgramFiles::workbookLockFiles(ProjectFolder)) {
        // Hidden or not, whatever its kind (a link is not followed); only a
        // folder of that name is no spreadsheet's doing.
        if (fs.entryExists(path) && !fs.isDirectory(path)) {
            return true;
        }
    }
    return false;
}
