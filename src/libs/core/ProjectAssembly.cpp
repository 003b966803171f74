#include <core/ProjectAssembly.h>

#include <core/ProgramFiles.h>
#include <core/ProjectStore.h>
#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/NameOrder.h>
#include <platform/Platform.h>

#include <QHash>
#include <QScopeGuard>

#include <vector>

namespace {

struct SourceFile
{
    QByteArray name;
    qint64 bytes;
    bool isLink = false;
};

// The regular, visible files of the source in listing order; special files
// and sub-folders are never part of a project's copy, nor are a project's
// links, which another user may have made. The template folder is the
// program's own: its links are its installer's (a packaged workbook kept
// elsewhere), and stand for what they lead to. False when the source cannot
// be listed: a project without its files is no copy.
bool filesToCopy(FolderHandle& source, bool followLinks, std::vector<SourceFile>* files)
{
    std::vector<FolderHandle::Entry> entries;
    if (!source.entries(&entries)) {
        return false;
    }
    QStringList names;
    QHash<QString, SourceFile> byName;
    for (const FolderHandle::Entry& entry : entries) {
        const bool isLink = entry.kind == FolderHandle::EntryKind::Link;
        if ((entry.kind != FolderHandle::EntryKind::File && !(followLinks && isLink)) ||
            entry.name.startsWith('.') || entry.name == ProgramFiles::descriptionFileName()) {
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
        byName.insert(key, {entry.name, entry.allocatedBytes, isLink});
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

// What the checks found: where the project is made, under which name, and
// the files it starts with.
struct Plan
{
    std::shared_ptr<FolderHandle> projects;
    QByteArray name;
    QString projectPath; // as messages name it
    // Empty for a missing template: the project holds its description file alone.
    std::shared_ptr<FolderHandle> source;
    std::vector<SourceFile> files;
};

// Refuses what cannot be made before anything is: a projects folder that is
// not the one listed, a name in use, a source that cannot be read, files that
// cannot fit, a creation already cancelled. Fills plan otherwise.
Outcome check(const ProjectAssembly::Request& request, Plan* plan)
{
    plan->name = FolderHandle::nativeName(request.name);
    plan->projectPath = FileSystem::join(request.projectsFolder, request.name);
    const QString cannotCreate = ProjectAssembly::folderCreationMessage(plan->projectPath);
    const auto copyMessage = [&](const QByteArray& file) {
        return ProjectAssembly::copyMessage(file, request.source, plan->projectPath);
    };

    // A share that went away leaves its empty mount point at the path: a
    // project made there would land on the local disk.
    bool replaced = false;
    plan->projects =
        ProjectStore::listedFolderAtPath(request.projectsFolder, request.listedFolder, &replaced);
    if (replaced) {
        return Outcome::failed(ProjectStore::replacedMessage(request.projectsFolder),
                               Outcome::Status::ProjectsFolderReplaced);
    }
    if (!plan->projects || plan->projects->entryKind(plan->name) != FolderHandle::EntryKind::Absent) {
        return Outcome::failed(cannotCreate);
    }

    // A project is copied from the very folder it was loaded from: whatever
    // another user put at its path since (a link to their own files) is not
    // copied into a shared project. A missing template gives a project of
    // its description file alone.
    plan->source = request.sourceIsProject
                       ? request.sourceFolder
                       : Platform::fileSystem().openFolder(FileSystem::folderPath(request.source));
    // A project that no longer holds its descr is not the project loaded:
    // a FUSE client names a held folder by its path, which another computer
    // may have renamed away.
    if (plan->source &&
        (!filesToCopy(*plan->source, !request.sourceIsProject, &plan->files) ||
         (request.sourceIsProject &&
          plan->source->entryKind(ProgramFiles::descriptionFileName()) != FolderHandle::EntryKind::File))) {
        return Outcome::failed(copyMessage(ProgramFiles::descriptionFileName()));
    }

    // What cannot fit is refused before anything is made, rather than
    // filling the share and failing at the last file.
    const qint64 free = plan->projects->freeBytes();
    qint64 needed = 4096; // the description file and the folder
    qint64 total = 0;
    for (const SourceFile& file : plan->files) {
        needed += file.bytes;
        if (free >= 0 && needed > free) {
            return Outcome::failed(copyMessage(file.name));
        }
        total += file.bytes;
    }

    if (WorkProgress* const progress = request.progress) {
        progress->totalBytes = total;
        progress->totalFiles = int(plan->files.size());
        if (progress->cancelRequested) {
            return Outcome::failed(QString(), Outcome::Status::Cancelled);
        }
    }
    return Outcome::done();
}

// Fills the work folder workName, made by the caller, with the source's files
// and the description file, flushed; its handle goes to work. What it leaves
// on failure is the caller's to take away.
Outcome stage(const ProjectAssembly::Request& request, const Plan& plan, const QByteArray& workName,
              std::shared_ptr<FolderHandle>* work)
{
    *work = plan.projects->openFolder(workName, false);
    if (!*work) {
        return Outcome::failed(ProjectAssembly::folderCreationMessage(plan.projectPath));
    }

    WorkProgress* const progress = request.progress;
    const auto cancelled = [progress] {
        return progress && progress->cancelRequested;
    };
    qint64 bytesBefore = 0;
    // Between two blocks of a copy: where it is, and whether to go on.
    const FolderHandle::Progress blocks = [&](qint64 bytes) {
        if (progress) {
            progress->bytesDone = bytesBefore + bytes;
        }
        return !cancelled();
    };
    for (const SourceFile& file : plan.files) {
        // A file that became a link or went away since the listing is
        // skipped, as it would not have been listed. A template's link that
        // leads to no regular file fails the creation: a project without
        // its workbook is never made silently.
        const FolderHandle::CopyResult copied =
            file.isLink ? (*work)->copyLinkedFileFrom(*plan.source, file.name, blocks)
                        : (*work)->copyFileFrom(*plan.source, file.name, blocks);
        if (copied == FolderHandle::CopyResult::Failed) {
            if (cancelled()) {
                return Outcome::failed(QString(), Outcome::Status::Cancelled);
            }
            return Outcome::failed(ProjectAssembly::copyMessage(file.name, request.source, plan.projectPath));
        }
        bytesBefore += file.bytes;
        if (progress) {
            progress->filesDone = progress->filesDone + 1;
            progress->bytesDone = bytesBefore;
        }
        if (cancelled()) {
            return Outcome::failed(QString(), Outcome::Status::Cancelled);
        }
    }

    const QString description = ProgramFiles::descriptionFile(plan.projectPath);
    // Held in this function only: closed before the caller's clean-up, as
    // some FUSE mounts refuse to remove a file still open.
    std::unique_ptr<FileHandle> file =
        (*work)->openFile(ProgramFiles::descriptionFileName(), FileSystem::OpenMode::Write);
    if (!file) {
        return Outcome::failed(QStringLiteral("Не удается создать файл ") + description);
    }
    if (!file->write(request.description) || !file->sync() || !file->close()) {
        return Outcome::failed(QStringLiteral("Не удается записать файл ") + description);
    }
    file.reset();
    // Entries not flushed may be gone after a crash, leaving a project
    // without its files: no better than none.
    if (!(*work)->sync()) {
        return Outcome::failed(ProjectAssembly::folderCreationMessage(plan.projectPath));
    }
    return Outcome::done();
}

// Renames the staged work folder to the project's name in one step that
// never replaces anything. Fails when what bears either name is not the
// folder filled: what another user put there is neither shown as the
// project nor left under its name.
Outcome publish(const Plan& plan, const QByteArray& workName, FolderHandle& work)
{
    const Outcome cannotCreate = Outcome::failed(ProjectAssembly::folderCreationMessage(plan.projectPath));
    FolderHandle& projects = *plan.projects;
    if (!isSameFolder(projects, workName, work.identity()) ||
        !projects.moveNoReplace(workName, projects, plan.name)) {
        return cannotCreate;
    }
    if (!isSameFolder(projects, plan.name, work.identity())) {
        // Swapped between the check and the rename: what now bears the name
        // is not ours, and goes back out of sight.
        projects.moveNoReplace(plan.name, projects, workName);
        return cannotCreate;
    }
    return Outcome::done();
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
    Plan plan;
    Outcome outcome = check(request, &plan);
    if (!outcome.succeeded()) {
        return outcome;
    }
    FolderHandle& projects = *plan.projects;

    const QByteArray workName = ProgramFiles::workFolderName("new");
    // The folder's stamp around each change of our own: the same before it
    // as after the one before means nobody else changed the folder between.
    const qint64 beforeWork = projects.changeStamp();
    if (!projects.makeFolder(workName)) {
        return Outcome::failed(folderCreationMessage(plan.projectPath));
    }
    const qint64 afterWork = projects.changeStamp();
    // From here on, every way out but the one that publishes the project
    // takes the half-made work folder away.
    std::shared_ptr<FolderHandle> work;
    auto discardWork = qScopeGuard([&] { discard(projects, workName, work.get()); });

    outcome = stage(request, plan, workName, &work);
    if (!outcome.succeeded()) {
        return outcome;
    }
    const qint64 beforeRename = projects.changeStamp();
    outcome = publish(plan, workName, *work);
    if (!outcome.succeeded()) {
        return outcome;
    }
    discardWork.dismiss(); // the work folder is the project now

    const qint64 afterRename = projects.changeStamp();
    projects.sync();
    if (created) {
        *created = work;
    }
    if (request.listedStamp != -1 && beforeWork == request.listedStamp && beforeRename == afterWork) {
        outcome.stampAfterOwnChange = afterRename;
    }
    return outcome;
}
