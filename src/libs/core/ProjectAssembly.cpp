#include <core/ProjectAssembly.h>

#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>

#include <QHash>

#include <vector>

namespace {

struct SourceFile
{
    QByteArray name;
    qint64 bytes;
};

// The regular, visible files of the source in listing order; links, special
// files and sub-folders are never part of a project's copy. False when the
// source cannot be listed: a project without its files is no copy.
bool filesToCopy(FolderHandle& source, std::vector<SourceFile>* files)
{
    std::vector<FolderHandle::Entry> entries;
    if (!source.entries(&entries)) {
        return false;
    }
    QStringList names;
    QHash<QString, SourceFile> byName;
    for (const FolderHandle::Entry& entry : entries) {
        if (entry.kind != FolderHandle::EntryKind::File || entry.name.startsWith('.') ||
            entry.name == ProgramFiles::descriptionFileName()) {
            continue;
        }
        const QString shown = FolderHandle::displayName(entry.name);
        // Two names that differ only in bytes that are no UTF-8 show alike:
        // both are kept, in the order the listing gave them.
        QString key = shown;
        while (byName.contains(key)) {
            key += QChar(u'\uFFFD');
        }
        names.append(key);
        byName.insert(key, {entry.name, entry.allocatedBytes});
    }
    NameOrder::sort(&names);
    files->reserve(size_t(names.size()));
    for (const QString& name : names) {
        files->push_back(byName.value(name));
    }
    return true;
}

// Takes a half-made work folder away through its handle: nothing at its
// name is followed, whatever was put there meanwhile.
void discard(FolderHandle& projects, const QByteArray& workName, FolderHandle* work)
{
    if (work) {
        std::vector<FolderHandle::Entry> entries;
        work->entries(&entries);
        for (const FolderHandle::Entry& entry : entries) {
            if (entry.kind != FolderHandle::EntryKind::Folder) {
                work->removeFile(entry.name);
            }
        }
    }
    projects.removeFolder(workName);
}

bool isSameFolder(FolderHandle& parent, const QByteArray& name, const FolderHandle::Identity& identity)
{
    const std::unique_ptr<FolderHandle> folder = parent.openFolder(name, false);
    return folder && folder->identity() == identity;
}

} // namespace

QString ProjectAssembly::copyMessage(const QByteArray& file, const QString& source,
                                     const QString& projectPath)
{
    return QStringLiteral("Не могу скопировать ") + FolderHandle::displayName(file) +
           QStringLiteral(" из папки ") + source + QStringLiteral(" в папку ") + projectPath;
}

QString ProjectAssembly::folderCreationMessage(const QString& projectPath)
{
    return QStringLiteral("Не могу создать папку ") + projectPath + QStringLiteral("\r\n") +
           QStringLiteral("Нет доступа или имя проекта содержит недопустимые, ") + QStringLiteral("\r\n") +
           QStringLiteral("с точки зрения операционной системы, символы.");
}

Outcome ProjectAssembly::assemble(const Request& request, std::shared_ptr<FolderHandle>* created)
{
    FileSystem& fs = Platform::fileSystem();
    const QString projectPath = FileSystem::join(request.projectsFolder, request.name);
    const QString cannotCreate = folderCreationMessage(projectPath);
    const QByteArray name = FolderHandle::nativeName(request.name);
    const auto copyMessage = [&](const QByteArray& file) {
        return ProjectAssembly::copyMessage(file, request.source, projectPath);
    };

    // A share that went away leaves its empty mount point at the path: a
    // project made there would land on the local disk.
    bool replaced = false;
    const std::shared_ptr<FolderHandle> projects =
        ProjectStore::listedFolderAtPath(request.projectsFolder, request.listedFolder, &replaced);
    if (replaced) {
        return Outcome::failed(ProjectStore::replacedMessage(request.projectsFolder),
                               Outcome::Status::ProjectsFolderReplaced);
    }
    if (!projects) {
        return Outcome::failed(cannotCreate);
    }
    if (projects->entryKind(name) != FolderHandle::EntryKind::Absent) {
        return Outcome::failed(cannotCreate);
    }

    // A project is copied from the very folder it was loaded from: whatever
    // another user put at its path since (a link to their own files) is not
    // copied into a shared project. A missing template gives a project of
    // its description file alone.
    const std::shared_ptr<FolderHandle> source = request.sourceIsProject
                                                     ? request.sourceFolder
                                                     : fs.openFolder(FileSystem::folderPath(request.source));
    // A project that no longer holds its descr is not the project loaded:
    // a FUSE client names a held folder by its path, which another computer
    // may have renamed away.
    std::vector<SourceFile> files;
    if (source && (!filesToCopy(*source, &files) ||
                   (request.sourceIsProject && source->entryKind(ProgramFiles::descriptionFileName()) !=
                                                   FolderHandle::EntryKind::File))) {
        return Outcome::failed(copyMessage(ProgramFiles::descriptionFileName()));
    }

    // What cannot fit is refused before anything is made, rather than
    // filling the share and failing at the last file.
    const qint64 free = projects->freeBytes();
    if (free >= 0) {
        qint64 needed = 4096; // the description file and the folder
        for (const SourceFile& file : files) {
            needed += file.bytes;
            if (needed > free) {
                return Outcome::failed(copyMessage(file.name));
            }
        }
    }

    WorkProgress* const progress = request.progress;
    const auto cancelled = [progress] {
        return progress && progress->cancelRequested;
    };
    if (progress) {
        qint64 total = 0;
        for (const SourceFile& file : files) {
            total += file.bytes;
        }
        progress->totalBytes = total;
        progress->totalFiles = int(files.size());
    }
    if (cancelled()) {
        return Outcome::failed(QString(), Outcome::Status::Cancelled);
    }

    const QByteArray workName = ProgramFiles::workFolderName("new");
    // The folder's stamp around each change of our own: the same before it
    // as after the one before means nobody else changed the folder between.
    const qint64 beforeWork = projects->changeStamp();
    if (!projects->makeFolder(workName)) {
        return Outcome::failed(cannotCreate);
    }
    const qint64 afterWork = projects->changeStamp();
    const std::shared_ptr<FolderHandle> work = projects->openFolder(workName, false);
    if (!work) {
        discard(*projects, workName, nullptr);
        return Outcome::failed(cannotCreate);
    }
    qint64 bytesBefore = 0;
    // Between two blocks of a copy: where it is, and whether to go on.
    const FolderHandle::Progress blocks = [&](qint64 bytes) {
        if (progress) {
            progress->bytesDone = bytesBefore + bytes;
        }
        return !cancelled();
    };
    for (const SourceFile& file : files) {
        // A file that became a link or went away since the listing is
        // skipped, as it would not have been listed.
        if (work->copyFileFrom(*source, file.name, blocks) == FolderHandle::CopyResult::Failed) {
            discard(*projects, workName, work.get());
            if (cancelled()) {
                return Outcome::failed(QString(), Outcome::Status::Cancelled);
            }
            return Outcome::failed(copyMessage(file.name));
        }
        bytesBefore += file.bytes;
        if (progress) {
            progress->filesDone = progress->filesDone + 1;
            progress->bytesDone = bytesBefore;
        }
        if (cancelled()) {
            discard(*projects, workName, work.get());
            return Outcome::failed(QString(), Outcome::Status::Cancelled);
        }
    }

    const QString description = ProgramFiles::descriptionFile(projectPath);
    std::unique_ptr<FileHandle> file =
        work->openFile(ProgramFiles::descriptionFileName(), FileSystem::OpenMode::Write);
    if (!file) {
        discard(*projects, workName, work.get());
        return Outcome::failed(QStringLiteral("Не удается создать файл ") + description);
    }
    if (!file->write(request.description) || !file->sync() || !file->close()) {
        file.reset();
        discard(*projects, workName, work.get());
        return Outcome::failed(QStringLiteral("Не удается записать файл ") + description);
    }
    file.reset();
    work->sync();

    // The work folder must still be the one filled: renaming whatever
    // another user put at its name would show that as the project.
    const qint64 beforeRename = projects->changeStamp();
    if (!isSameFolder(*projects, workName, work->identity()) ||
        !projects->moveNoReplace(workName, *projects, name)) {
        discard(*projects, workName, work.get());
        return Outcome::failed(cannotCreate);
    }
    if (!isSameFolder(*projects, name, work->identity())) {
        // Swapped between the check and the rename: what now bears the name
        // is not ours, and goes back out of sight.
        projects->moveNoReplace(name, *projects, workName);
        discard(*projects, workName, work.get());
        return Outcome::failed(cannotCreate);
    }
    const qint64 afterRename = projects->changeStamp();
    projects->sync();
    if (created) {
        *created = work;
    }
    Outcome outcome = Outcome::done();
    if (request.listedStamp != -1 && beforeWork == request.listedStamp && beforeRename == afterWork) {
        outcome.stampAfterOwnChange = afterRename;
    }
    return outcome;
}
