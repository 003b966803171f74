#include <core/ProjectRecord.h>

#include <core/DescriptionFile.h>
#include <core/ProgramFiles.h>
#include <core/ProjectAssembly.h>
#include <core/ProjectStore.h>
#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/FolderHandle.h>
#include <platform/Platform.h>

QString ProjectRecord::projectNameFromPath(const QString& path)
{
    return path.mid(path.lastIndexOf(FileSystem::separator()) + 1);
}

Outcome ProjectRecord::createProject(const Creation& creation)
{
    const QString problem = DescriptionFile::unstorableField(m_data);
    if (!problem.isEmpty()) {
        return Outcome::failed(problem);
    }
    const QString& projectPath = creation.projectPath;
    const QString& sourceFolder = creation.sourceFolder;
    const int slash = projectPath.lastIndexOf(FileSystem::separator());
    ProjectAssembly::Request request;
    request.projectsFolder = slash >= 0 ? projectPath.left(slash) : QString(QLatin1Char('.'));
    request.listedFolder = creation.listedFolder;
    request.listedStamp = creation.listedStamp;
    request.name = projectPath.mid(slash + 1);
    request.source = sourceFolder.isEmpty() ? creation.templateFolder : sourceFolder;
    request.description = DescriptionFile::encode(m_data);
    request.progress = creation.progress;
    // A copy comes from the project this record was loaded from, held since;
    // another project is held now, and never through another user's link.
    if (!sourceFolder.isEmpty()) {
        FileSystem::OpenFailure why = FileSystem::OpenFailure::None;
        request.sourceIsProject = true;
        request.sourceFolder = sourceFolder == m_savableFolder
                                   ? m_savableHandle
                                   : Platform::fileSystem().openProjectFolder(sourceFolder, &why);
        if (!request.sourceFolder && why != FileSystem::OpenFailure::Missing) {
            return Outcome::failed(
                ProjectAssembly::copyMessage(ProgramFiles::descriptionFileName(), sourceFolder, projectPath));
        }
    }
    std::shared_ptr<FolderHandle> created;
    const Outcome outcome = ProjectAssembly::assemble(request, &created);
    if (outcome.succeeded()) {
        m_savableFolder = projectPath;
        m_savableHandle = std::move(created);
        m_lastLoadFoundProject = true;
        rememberWritten();
    }
    return outcome;
}

QString ProjectRecord::folderCreationMessage(const QString& ProjectPath)
{
    return ProjectAssembly::folderCreationMessage(ProjectPath);
}

bool ProjectRecord::canSave() const
{
    return !m_folder.isEmpty() && m_folder == m_savableFolder;
}

Outcome ProjectRecord::save()
{
    return save(false);
}

Outcome ProjectRecord::saveIfUnchanged()
{
    return save(true);
}

Outcome ProjectRecord::save(bool onlyIfUnchanged)
{
    // Without a folder the paths would name files outside any project; after
    // a failed load the fields belong to another project.
    if (!canSave()) {
        return Outcome::failed(QString());
    }
    const QString problem = DescriptionFile::unstorableField(m_data);
    if (!problem.isEmpty()) {
        // Such a record cannot match any file, so there is nothing to keep.
        return Outcome::failed(onlyIfUnchanged ? QString() : problem);
    }

    FileSystem& fs = Platform::fileSystem();
    const QString temp = ProgramFiles::descriptionTempFile(m_folder);
    const QString target = ProgramFiles::descriptionFile(m_folder);
    const QByteArray tempName = ProgramFiles::descriptionTempFileName();
    const QByteArray targetName = ProgramFiles::descriptionFileName();
    const QByteArray bytes = DescriptionFile::encode(m_data);
    const auto refuse = [&](const QString& message) {
        return Outcome::failed(onlyIfUnchanged ? QString() : message);
    };

    // Written only into the very folder the data were loaded from, held
    // since: another folder or a link put at its path is not this project.
    const std::shared_ptr<FolderHandle> folder = m_savableHandle ? m_savableHandle : fs.openFolder(m_folder);
    if (!folder) {
        return refuse(QStringLiteral("Не удается создать файл ") + target);
    }
    // A link or a special file at descr is not replaced: the user put it there.
    const FolderHandle::EntryKind stored = folder->entryKind(targetName);
    if (stored != FolderHandle::EntryKind::Absent && stored != FolderHandle::EntryKind::File) {
        return refuse(QStringLiteral("Не удается создать файл ") + target);
    }
    // A fresh temporary, held: another save that holds one is waited for,
    // and one a crashed save left (perhaps another user's, that we may not
    // write) is removed once nobody holds it.
    std::unique_ptr<FileHandle> file = folder->openFile(tempName, FileSystem::OpenMode::WriteExclusive);
    if (!file) {
        // A link, folder or special file at the temporary's name is a
        // leftover the save does not delete (it is no file of a save's),
        // and the message says so of it.
        const FolderHandle::EntryKind blocking = folder->entryKind(tempName);
        if (blocking == FolderHandle::EntryKind::Link || blocking == FolderHandle::EntryKind::Folder ||
            blocking == FolderHandle::EntryKind::Other) {
            return Outcome::failed(QStringLiteral("Не удается удалить файл ") + temp);
        }
        return Outcome::failed(QStringLiteral("Не удается создать файл ") + target);
    }
    // Closed before it goes: some FUSE mounts refuse to remove an open file.
    // Removed only while nobody holds it: a save waiting for this one may
    // have put its own at the name as soon as this one was closed.
    const auto dropTemporary = [&] {
        file.reset();
        folder->removeUnheldFile(tempName);
    };
    if (onlyIfUnchanged) {
        // Compared while the temporary is held, so no other save can land
        // between the comparison and the rename. A file longer than any
        // description is damaged, and no record matches it.
        std::unique_ptr<FileHandle> current = folder->openFile(targetName, FileSystem::OpenMode::ReadShared);
        bool read = false;
        const QByteArray held =
            current ? current->read(DescriptionFile::MaxFileSize + 1, &read) : QByteArray();
        current.reset();
        if (!read || held != bytes) {
            dropTemporary();
            return Outcome::failed(QString());
        }
    }
    if (!file->write(bytes) || !file->sync()) {
        // The old description stays; a half-written temporary must not linger.
        dropTemporary();
        return Outcome::failed(QStringLiteral("Не удается записать файл ") + target);
    }
    const Outcome cannotRemove = Outcome::failed(QStringLiteral("Не удается удалить файл ") + target);
    if (!fs.replacesInOneStep() && folder->entryKind(targetName) == FolderHandle::EntryKind::File &&
        !folder->removeFile(targetName)) {
        dropTemporary();
        return cannotRemove;
    }
    // Renamed while still held: a save waiting for the temporary then finds
    // it gone from its name and starts over, instead of cutting this one.
    // Some FUSE mounts of Windows shares (smbnetfs) rename no open file,
    // and delete the old descr in the attempt: there the temporary is closed
    // first, its data being flushed already. A file system that refuses
    // without saying so beforehand gets a second try once it is closed.
    if (!folder->renamesOpenFiles()) {
        file->close();
    }
    // An old descr that may not be taken away (immutable) is said as such:
    // the old file is what stays in the way, not the rename.
    FolderHandle::ReplaceFailure why = FolderHandle::ReplaceFailure::Error;
    if (!folder->replaceFile(tempName, targetName, &why) &&
        (why == FolderHandle::ReplaceFailure::TargetKept ||
         (file->close(), !folder->replaceFile(tempName, targetName, &why)))) {
        dropTemporary();
        if (why == FolderHandle::ReplaceFailure::TargetKept) {
            return cannotRemove;
        }
        return Outcome::failed(QStringLiteral("Не удается переименовать файл ") + temp +
                               QStringLiteral(" в ") + target);
    }
    // The data are flushed and in place: a failing close loses nothing.
    file->close();
    rememberWritten();
    return Outcome::done();
}

void ProjectRecord::rememberWritten()
{
    ProjectData read = DescriptionFile::decode(DescriptionFile::encode(m_data));
    read.name = projectNameFromPath(m_folder);
    if (read == m_data) {
        m_written = read;
    } else {
        m_written.reset();
    }
}

bool ProjectRecord::isProjectFolder(const QString& folder)
{
    FileSystem::OpenFailure why;
    const std::unique_ptr<FolderHandle> held = Platform::fileSystem().openProjectFolder(folder, &why);
    return held && held->entryKind(ProgramFiles::descriptionFileName()) == FolderHandle::EntryKind::File;
}

Outcome ProjectRecord::load(const QString& folder)
{
    m_written.reset();
    const Outcome notAProject = Outcome::failed(folder + QStringLiteral("\r") +
                                                QStringLiteral(" не является проектом программы Ardenta !"));
    const Outcome cannotOpen =
        Outcome::failed(QStringLiteral("Не удается открыть файл ") + ProgramFiles::descriptionFile(folder));
    // What cannot be read now (a share that does not answer) is said as
    // such; the fields still belong to the project loaded before.
    const auto unreadable = [&](bool foundProject) {
        m_lastLoadFoundProject = foundProject;
        m_folder = folder;
        m_savableFolder.clear();
        m_savableHandle.reset();
        return cannotOpen;
    };
    // Held from here on: a save writes into this folder and no other, and a
    // copy reads from it. Its file is opened straight away: on a share every
    // look costs a round trip, and only a failed open needs to know whether
    // the file is there at all.
    FileSystem::OpenFailure why = FileSystem::OpenFailure::None;
    std::shared_ptr<FolderHandle> held = Platform::fileSystem().openProjectFolder(folder, &why);
    if (!held) {
        if (why == FileSystem::OpenFailure::Error) {
            return unreadable(false);
        }
        m_lastLoadFoundProject = false;
        return notAProject;
    }
    // Shared: other instances reading the same project never make this fail;
    // a save in progress is waited for.
    std::unique_ptr<FileHandle> file =
        held->openFile(ProgramFiles::descriptionFileName(), FileSystem::OpenMode::ReadShared);
    if (!file) {
        switch (held->entryKind(ProgramFiles::descriptionFileName())) {
        case FolderHandle::EntryKind::File:
            return unreadable(true);
        case FolderHandle::EntryKind::Unknown:
            return unreadable(false);
        default:
            m_lastLoadFoundProject = false;
            return notAProject;
        }
    }
    m_lastLoadFoundProject = true;
    m_folder = folder;
    // Read no further than a description can reach: a longer file is
    // damaged, its fields decoded as far as the layout reads them.
    const ProjectData stored = DescriptionFile::decode(file->read(DescriptionFile::MaxFileSize + 1));
    file.reset();
    m_data = stored;
    // The folder's own name is the project's name; the stored one is dropped.
    m_data.name = projectNameFromPath(folder);
    m_savableFolder = folder;
    m_savableHandle = std::move(held);
    return Outcome::done();
}

bool ProjectRecord::isWorkbookOpen(const QString& projectFolder)
{
    FileSystem::OpenFailure why = FileSystem::OpenFailure::None;
    const std::unique_ptr<FolderHandle> folder =
        Platform::fileSystem().openProjectFolder(projectFolder, &why);
    if (!folder) {
        return why == FileSystem::OpenFailure::Error;
    }
    return ProjectStore::isWorkbookInUse(*folder);
}
