#include <core/ProjectStore.h>

#include <core/ProgramFiles.h>
#include <platform/FileSystem.h>
#include <platform/OpenFileFinder.h>
#include <platform/Platform.h>

#include <algorithm>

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

bool ProjectStore::isWorkbookInUse(FolderHandle& project)
{
    for (const QByteArray& name : ProgramFiles::workbookLockFileNames()) {
        // Hidden or not, whatever its kind (a link is not followed); only a
        // folder of that name is no spreadsheet's doing.
        const FolderHandle::EntryKind kind = project.entryKind(name);
        if (kind != FolderHandle::EntryKind::Absent && kind != FolderHandle::EntryKind::Folder) {
            return true;
        }
    }
    const QByteArray workbook = ProgramFiles::workbookFileName();
    return Platform::openFileFinder().isOpenByAProcess(project.entryIdentity(workbook),
                                                       ProgramFiles::workbook(project.path()));
}

namespace {

const char* const lockedMessage = "Проект не может быть удален, т.к. открыт другим пользователем !";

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

    bool replaced = false;
    const std::shared_ptr<FolderHandle> projects = listedFolderAtPath(projectsFolder, listed, &replaced);
    if (replaced) {
        return Outcome::failed(replacedMessage(projectsFolder), Outcome::Status::ProjectsFolderReplaced);
    }
    if (!projects) {
        return Outcome::failed(cannotRemoveFolder);
    }
    // Opened straight away, never through a link: on a share every look
    // costs a round trip, and only an entry that is no folder of its own
    // needs a look at what it is.
    const std::unique_ptr<FolderHandle> project = projects->openFolder(entry, false);
    if (!project) {
        // An entry that is a link to a folder goes as a link: its target is
        // not part of the projects folder.
        if (projects->entryKind(entry) == FolderHandle::EntryKind::Link) {
            return projects->removeFile(entry) ? Outcome::done() : Outcome::failed(cannotRemoveFolder);
        }
        return Outcome::failed(cannotRemoveFolder);
    }
    // The question took its time: a colleague may have opened the workbook.
    if (isWorkbookInUse(*project)) {
        return Outcome::failed(QString::fromUtf8(lockedMessage), Outcome::Status::Locked);
    }

    // Out of sight in one step: from here on no list shows a project that
    // has lost some of its files, and a kill leaves the hidden folder whole.
    const QByteArray hidden = ProgramFiles::workFolderName("deleting");
    // The folder's stamp around each change of our own, as in ProjectAssembly.
    const qint64 beforeMove = projects->changeStamp();
    if (!projects->moveNoReplace(entry, *projects, hidden)) {
        return Outcome::failed(cannotRemoveFolder);
    }
    const qint64 afterMove = projects->changeStamp();
    const auto restore = [&](const QString& message, Outcome::Status status = Outcome::Status::Failed) {
        projects->moveNoReplace(hidden, *projects, entry);
        return Outcome::failed(message, status);
    };
    // The entry moved must be the folder that was checked, not one put at
    // its name since.
    {
        const std::unique_ptr<FolderHandle> moved = projects->openFolder(hidden, false);
        if (!moved || moved->identity() != project->identity()) {
            // Not ours: put back under the name it would show as a project
            // there. A link is what someone slipped in; it goes.
            if (projects->entryKind(hidden) == FolderHandle::EntryKind::Link) {
                projects->removeFile(hidden);
            }
            return Outcome::failed(cannotRemoveFolder);
        }
    }
    // Checked once more now that nobody can find the workbook by its name.
    if (isWorkbookInUse(*project)) {
        return restore(QString::fromUtf8(lockedMessage), Outcome::Status::Locked);
    }
    // Listed once, out of sight, so the files deleted are all there are. A
    // sub-folder would keep the folder after its files were gone, leaving a
    // project without its data: refused, and put back, before anything is
    // deleted.
    std::vector<FolderHandle::Entry> entries;
    if (!project->entries(&entries) || holdsSubFolder(entries)) {
        return restore(cannotRemoveFolder);
    }
    // The description file last: until every other file is gone, what is
    // put back on a failure is still a project, which can be deleted again.
    std::stable_partition(entries.begin(), entries.end(), [](const FolderHandle::Entry& file) {
        return file.name != ProgramFiles::descriptionFileName();
    });
    for (const FolderHandle::Entry& file : entries) {
        // By the bytes of its name: a name that is no UTF-8 goes like any other.
        if (!project->removeFile(file.name)) {
            return restore(QStringLiteral("Не удается удалить файлы в папке ") + path);
        }
    }
    const qint64 beforeRemoval = projects->changeStamp();
    if (!projects->removeFolder(hidden)) {
        return restore(cannotRemoveFolder);
    }
    const qint64 afterRemoval = projects->changeStamp();
    projects->sync();
    Outcome outcome = Outcome::done();
    if (listedStamp != -1 && beforeMove == listedStamp && beforeRemoval == afterMove) {
        outcome.stampAfterOwnChange = afterRemoval;
    }
    return outcome;
}
