#include <core/ProjectStore.h>

#include <core/ProgramFiles.h>
#include <core/WorkerPool.h>
#include <platform/FileSystem.h>
#include <platform/OpenFileFinder.h>
#include <platform/Platform.h>

#include <algorithm>
#include <atomic>
#include <functional>

QStringList ProjectStore::projectNames(const QString& projectsFolder)
{
    // Listed as folder + separator, so an empty setting lists the root as it always has.
    return Platform::fileSystem().sortedSubFolderNames(projectsFolder + FileSystem::separator());
}

bool ProjectStore::containsFolder(const QString& projectsFolder, const QString& name)
{
    return Platform::fileSystem().hasSubFolder(projectsFolder + FileSystem::separator(), name);
}

ProjectStore::Listing ProjectStore::list(const QString& projectsFolder, const QStringList& shown)
{
    Listing listing;
    listing.folder = projectsFolder;
    // Followed only when it is no link of another user's: whoever may write
    // its parent could put one there, to this user's own projects.
    FileSystem::OpenFailure why = FileSystem::OpenFailure::None;
    std::shared_ptr<FolderHandle> folder =
        Platform::fileSystem().openProjectFolder(FileSystem::folderPath(projectsFolder), &why);
    if (!folder) {
        return listing;
    }
    // The stamp before the names: a change while they are read moves it.
    listing.stamp = folder->changeStamp();
    listing.names =
        shown.isEmpty() ? folder->sortedSubFolderNames() : folder->sortedSubFolderNamesSharing(shown);
    listing.held = std::move(folder);
    return listing;
}

bool ProjectStore::isCurrent(const Listing& listing, const QString& projectsFolder)
{
    if (listing.folder != projectsFolder || listing.stamp == -1) {
        return false;
    }
    const qint64 now = listing.held
                           ? listing.held->changeStamp()
                           : Platform::fileSystem().changeStamp(projectsFolder + FileSystem::separator());
    return now == listing.stamp;
}

bool ProjectStore::containsProject(const Listing& listed, const QString& name)
{
    // "." and ".." are folders of every projects folder, never listed.
    if (name == QLatin1String(".") || name == QLatin1String("..") || !isCurrent(listed, listed.folder)) {
        return listed.held ? listed.held->hasSubFolder(name) : containsFolder(listed.folder, name);
    }
    // Folding letter case keeps a name's length: the comparison is only
    // made for names of the same length.
    return std::any_of(listed.names.begin(), listed.names.end(), [&](const QString& entry) {
        return entry.size() == name.size() && entry.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QStringList ProjectStore::currentNames(const Listing& listed)
{
    if (isCurrent(listed, listed.folder)) {
        return listed.names;
    }
    return listed.held ? listed.held->sortedSubFolderNames() : projectNames(listed.folder);
}

std::shared_ptr<FolderHandle> ProjectStore::listedFolderAtPath(const QString& projectsFolder,
                                                               const std::shared_ptr<FolderHandle>& listed,
                                                               bool* replaced)
{
    *replaced = false;
    FileSystem& fs = Platform::fileSystem();
    const QString path = FileSystem::folderPath(projectsFolder);
    if (!listed) {
        FileSystem::OpenFailure why = FileSystem::OpenFailure::None;
        return fs.openProjectFolder(path, &why);
    }
    FolderHandle::Identity atPath;
    if (fs.folderIdentity(path, &atPath) && atPath != listed->identity()) {
        *replaced = true;
        return nullptr;
    }
    return listed;
}

QString ProjectStore::replacedMessage(const QString& projectsFolder)
{
    return QStringLiteral("Папка проектов ") + projectsFolder + QStringLiteral(" заменена другой папкой.") +
           QStringLiteral("\r\n") + QStringLiteral("Список проектов будет прочитан заново.");
}

namespace {

// Whether an entry of a lock file's name shows the workbook open: hidden
// or not, whatever its kind (a link is not followed); only a folder of that
// name is no spreadsheet's doing.
bool isLockFile(FolderHandle::EntryKind kind)
{
    return kind != FolderHandle::EntryKind::Absent && kind != FolderHandle::EntryKind::Folder;
}

} // namespace

bool ProjectStore::isWorkbookInUse(FolderHandle& project)
{
    const QList<QByteArray> lockFiles = ProgramFiles::workbookLockFileNames();
    std::vector<FolderHandle::EntryKind> kinds(size_t(lockFiles.size()), FolderHandle::EntryKind::Absent);
    bool byAProcess = false;
    std::vector<std::function<void()>> looks;
    for (qsizetype i = 0; i < lockFiles.size(); ++i) {
        looks.push_back([&, i] { kinds[size_t(i)] = project.entryKind(lockFiles.at(i)); });
    }
    looks.push_back([&] {
        const QByteArray workbook = ProgramFiles::workbookFileName();
        byAProcess = Platform::openFileFinder().isOpenByAProcess(project.entryIdentity(workbook),
                                                                 ProgramFiles::workbook(project.path()));
    });
    WorkerPool::runTogether(std::move(looks));
    return byAProcess || std::any_of(kinds.begin(), kinds.end(), isLockFile);
}

namespace {

const char* const lockedMessage = "Проект не может быть удален, т.к. открыт другим пользователем !";

// Whether the files listed hold a lock file of the workbook.
bool holdsALockFile(const std::vector<FolderHandle::Entry>& entries)
{
    const QList<QByteArray> lockFiles = ProgramFiles::workbookLockFileNames();
    return std::any_of(entries.begin(), entries.end(), [&](const FolderHandle::Entry& entry) {
        return lockFiles.contains(entry.name) && isLockFile(entry.kind);
    });
}

bool holdsSubFolder(const std::vector<FolderHandle::Entry>& entries)
{
    for (const FolderHandle::Entry& entry : entries) {
        if (entry.kind == FolderHandle::EntryKind::Folder) {
            return true;
        }
    }
    return false;
}

} // namespace

Outcome ProjectStore::removeProject(const QString& projectsFolder, const QString& name,
                                    const std::shared_ptr<FolderHandle>& listed, qint64 listedStamp)
{
    const QString path = FileSystem::join(projectsFolder, name);
    const QString cannotRemoveFolder = QStringLiteral("Не удается удалить папку ") + path;
    const QByteArray entry = FolderHandle::nativeName(name);

    // Where the projects folder is held, the project is opened through it
    // while the path is looked at (both only look); without a hold, through
    // the folder the path leads to.
    bool replaced = false;
    std::shared_ptr<FolderHandle> projects;
    std::unique_ptr<FolderHandle> project;
    // Opened straight away, never through a link: on a share every look
    // costs a round trip, and only an entry that is no folder of its own
    // needs a look at what it is.
    if (listed) {
        WorkerPool::runTogether({[&] { projects = listedFolderAtPath(projectsFolder, listed, &replaced); },
                                 [&] {
                                     project = listed->openFolder(entry, false);
                                 }});
    } else {
        projects = listedFolderAtPath(projectsFolder, listed, &replaced);
        if (projects) {
            project = projects->openFolder(entry, false);
        }
    }
    if (replaced) {
        return Outcome::failed(replacedMessage(projectsFolder), Outcome::Status::ProjectsFolderReplaced);
    }
    if (!projects) {
        return Outcome::failed(cannotRemoveFolder);
    }
    if (!project) {
        // An entry that is a link to a folder goes as a link: its target is
        // not part of the projects folder.
        if (projects->entryKind(entry) == FolderHandle::EntryKind::Link) {
            return projects->removeFile(entry) ? Outcome::done() : Outcome::failed(cannotRemoveFolder);
        }
        return Outcome::failed(cannotRemoveFolder);
    }
    // The question took its time: a colleague may have opened the workbook,
    // on any computer sharing the folder (its lock files), or a program of
    // this computer (its processes): an open workbook is never moved. The
    // processes are looked at here only, beside the lock files' round trip,
    // which they cost no time over; what opens it after the move cannot find
    // it by its name, and a spreadsheet that opened it in between is seen
    // by its lock files below. The folder's stamp around each change of our
    // own, as in ProjectAssembly.
    bool inUse = false;
    qint64 beforeMove = -1;
    WorkerPool::runTogether({[&] { inUse = isWorkbookInUse(*project); },
                             [&] {
                                 beforeMove = projects->changeStamp();
                             }});
    if (inUse) {
        return Outcome::failed(QString::fromUtf8(lockedMessage), Outcome::Status::Locked);
    }

    // Out of sight in one step: from here on no list shows a project that
    // has lost some of its files, and a kill leaves the hidden folder whole.
    const QByteArray hidden = ProgramFiles::workFolderName("deleting");
    if (!projects->moveToFreshName(entry, hidden)) {
        return Outcome::failed(cannotRemoveFolder);
    }
    const auto restore = [&](const QString& message, Outcome::Status status = Outcome::Status::Failed) {
        projects->moveNoReplace(hidden, *projects, entry);
        return Outcome::failed(message, status);
    };
    // What follows only looks, so it goes out at once: the stamp after the
    // move; whether the entry moved is the folder that was checked, not one
    // put at its name since; and the folder's files, listed once, out of
    // sight, so the files deleted are all there are. The listing shows the
    // workbook's lock files once more, now that nobody can find it by its
    // name: on a share, looks at single names in the folder would wait for
    // each other and for the listing.
    qint64 afterMove = -1;
    bool movedIsOurs = false;
    std::vector<FolderHandle::Entry> entries;
    bool listedFiles = false;
    WorkerPool::runTogether({[&] { afterMove = projects->changeStamp(); },
                             [&] {
                                 const std::unique_ptr<FolderHandle> moved =
                                     projects->openFolder(hidden, false);
                                 movedIsOurs = moved && moved->identity() == project->identity();
                             },
                             [&] {
                                 listedFiles = project->entries(&entries);
                             }});
    if (!movedIsOurs) {
        // Not ours: put back under the name it would show as a project
        // there. A link is what someone slipped in; it goes.
        if (projects->entryKind(hidden) == FolderHandle::EntryKind::Link) {
            projects->removeFile(hidden);
        }
        return Outcome::failed(cannotRemoveFolder);
    }
    if (listedFiles && holdsALockFile(entries)) {
        return restore(QString::fromUtf8(lockedMessage), Outcome::Status::Locked);
    }
    // A sub-folder would keep the folder after its files were gone, leaving
    // a project without its data: refused, and put back, before anything is
    // deleted.
    if (!listedFiles || holdsSubFolder(entries)) {
        return restore(cannotRemoveFolder);
    }
    // The description file last: until every other file is gone, what is
    // put back on a failure is still a project, which can be deleted again.
    // The others go at once, by the bytes of their names (a name that is no
    // UTF-8 goes like any other).
    std::vector<std::function<void()>> removals;
    std::atomic<bool> removedAll{true};
    bool hasDescription = false;
    for (const FolderHandle::Entry& file : entries) {
        if (file.name == ProgramFiles::descriptionFileName()) {
            hasDescription = true;
            continue;
        }
        removals.push_back([&, name = file.name] {
            if (!project->removeFile(name)) {
                removedAll = false;
            }
        });
    }
    WorkerPool::runTogether(std::move(removals));
    const QString cannotRemoveFiles = QStringLiteral("Не удается удалить файлы в папке ") + path;
    if (!removedAll) {
        return restore(cannotRemoveFiles);
    }
    // The stamp before the folder's removal, read beside the last file's.
    qint64 beforeRemoval = -1;
    WorkerPool::runTogether({[&] { beforeRemoval = projects->changeStamp(); },
                             [&] {
                                 if (hasDescription &&
                                     !project->removeFile(ProgramFiles::descriptionFileName())) {
                                     removedAll = false;
                                 }
                             }});
    if (!removedAll) {
        return restore(cannotRemoveFiles);
    }
    if (!projects->removeFolder(hidden)) {
        return restore(cannotRemoveFolder);
    }
    // The removal flushed, and the stamp after it, at once.
    qint64 afterRemoval = -1;
    WorkerPool::runTogether({[&] { afterRemoval = projects->changeStamp(); },
                             [&] {
                                 projects->sync();
                             }});
    Outcome outcome = Outcome::done();
    if (listedStamp != -1 && beforeMove == listedStamp && beforeRemoval == afterMove) {
        outcome.stampAfterOwnChange = afterRemoval;
    }
    return outcome;
}
