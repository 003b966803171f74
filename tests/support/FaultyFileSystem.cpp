/*
 * Passes file operations on to another file system and makes chosen ones fail on the way. An
 * operation first goes through step(), which counts, delays, holds and calls the test's hook; then
 * fails() is asked, and only without a matching fault does the wrapped system do the work. Folders
 * and files opened here come back in wrappers that do the same, so faults reach whatever is opened
 * through them. A second layer, derived from the real file system, fails single low-level calls
 * with an errno. The wrappers keep a plain pointer to the double, which must outlive them.
 */
#include "FaultyFileSystem.h"

#include <platform/FileHandle.h>

#include <platform/FolderHandle.h>
#include <platform/unix/UnixFileSystem.h>

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// An open file whose write, sync and close faults were settled when it was opened: failOn() or
// clearFaults() called later does not change a handle that already exists.
class FaultyHandle : public FileHandle
{
public:
    FaultyHandle(FaultyFileSystem* fs, std::unique_ptr<FileHandle> inner, bool failWrite, bool failSync,
                 bool failClose)
        : m_fs(fs), m_inner(std::move(inner)), m_failWrite(failWrite), m_failSync(failSync),
          m_failClose(failClose)
    {}
    QByteArray read(qint64 maxBytes, bool* ok) override
    {
        // Handles do not know their path, so the hook gets an empty one for "read", "write" and
        // "fsync".
        m_fs->step("read", QString());
        const QByteArray bytes = m_inner->read(maxBytes, ok);
        m_fs->bytesRead += bytes.size();
        return bytes;
    }
    bool write(QByteArrayView data) override
    {
        m_fs->step("write", QString());
        if (m_failWrite) {
            // A full disk: part of the data may have reached the file.
            m_inner->write(data.first(data.size() / 2));
            // The half already written stays in the file: of 10 bytes 5 are passed on, of 1 byte
            // none. A caller has to cope with a shortened file, not just an unchanged one.
            return false;
        }
        return m_inner->write(data);
    }
    bool sync() override
    {
        m_fs->step("fsync", QString());
        return !m_failSync && m_inner->sync();
    }
    bool close() override
    {
        // The real file is closed even when a failure is to be reported, so that no descriptor
        // leaks from the test. Closing is no step: it is neither counted, delayed nor held, and
        // calls no hook.
        const bool ok = m_inner->close();
        return ok && !m_failClose;
    }

private:
    FaultyFileSystem* m_fs;
    std::unique_ptr<FileHandle> m_inner;
    bool m_failWrite;
    bool m_failSync;
    bool m_failClose;
};

} // namespace

namespace {

// Whether a descriptor of this process is open on the file name of dirfd.
bool isOpenHere(int dirfd, const char* name)
{
    // The entry itself is looked at, without following a link, and then matched by device and
    // inode. A descriptor opened under another hard link of the same file therefore counts as
    // well.
    struct stat entry;
    if (::fstatat(dirfd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    DIR* fds = ::opendir("/proc/self/fd");
    // When the entry or the descriptor list cannot be read the answer is "not open", and the fault
    // that asked does not strike.
    if (!fds) {
        return false;
    }
    bool open = false;
    while (const dirent* d = ::readdir(fds)) {
        struct stat st;
        const int fd = std::atoi(d->d_name);
        // Through /proc's link, never the descriptor itself: another thread
        // may be opening or closing it meanwhile.
        if (d->d_name[0] != '.' && fd != ::dirfd(fds) && ::fstatat(::dirfd(fds), d->d_name, &st, 0) == 0 &&
            st.st_dev == entry.st_dev && st.st_ino == entry.st_ino) {
            open = true;
            break;
        }
    }
    ::closedir(fds);
    return open;
}

// One folder by any of its spellings, with or without the closing slash.
QString folderKey(const QString& folder)
{
    // Takes off one slash at most: "/a/b/" and "/a/b" both give "/a/b". Without it the two
    // spellings would keep separate frozen stamps and names.
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

} // namespace

// The real file system whose lock attempts, lengths, removals and space
// figures fail where the double says.
class FaultyFileSystem::InnerFaults : public UnixFileSystem
{
public:
    explicit InnerFaults(const FaultyFileSystem* owner) : m_owner(owner) {}

protected:
    LockResult tryLock(int fd, bool exclusive, const QString& path) override
    {
        // Asked first, so a path with both lock faults is reported as unsupported, not as busy.
        if (m_owner->fails(Op::LockUnsupported, path)) {
            return LockResult::Unsupported;
        }
        if (m_owner->fails(Op::LockBusy, path)) {
            return LockResult::Busy;
        }
        return UnixFileSystem::tryLock(fd, exclusive, path);
    }
    int truncateFile(int fd, qint64 length, const QString& path) override
    {
        if (m_owner->fails(Op::Truncate, path)) {
            // These overrides fail as a system call does, with -1 and errno set, so the code above
            // them takes its usual error path.
            errno = EIO;
            return -1;
        }
        return UnixFileSystem::truncateFile(fd, length, path);
    }
    int unlinkFile(int dirfd, const char* name, const QString& path) override
    {
        // Goes before the open-file fault: a kept file gives EPERM whether it is open or not.
        if (m_owner->fails(Op::KeptFile, path)) {
            errno = EPERM;
            return -1;
        }
        if (m_owner->fails(Op::RemoveOpenFile, path) && isOpenHere(dirfd, name)) {
            errno = EBUSY;
            return -1;
        }
        return UnixFileSystem::unlinkFile(dirfd, name, path);
    }
    int renameFile(int dirfd, const char* from, const char* to, const QString& path) override
    {
        // As the kernel refuses to take an immutable file away by a rename over it.
        const QString target = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QFile::decodeName(to);
        // Path names the file being renamed, so the target is built from its folder and the new
        // name: "/d/a.tmp" renamed to "a.txt" gives "/d/a.txt". The fault strikes only if that
        // target exists, since without one there is nothing to take away.
        struct stat st;
        if (m_owner->fails(Op::KeptFile, target) && ::fstatat(dirfd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EPERM;
            return -1;
        }
        // This fault is set on the folder, so the file name is cut off before the match:
        // "/d/a.tmp" is looked up as "/d".
        if (m_owner->fails(Op::RenameOpenFile, path.left(path.lastIndexOf(QLatin1Char('/')))) &&
            isOpenHere(dirfd, from)) {
            // The target is really deleted before the failure is returned. Only a successful
            // removal counts as a loss, so a rename to a name not yet taken leaves targetsLost as
            // it was.
            if (::unlinkat(dirfd, to, 0) == 0) {
                ++const_cast<FaultyFileSystem*>(m_owner)->targetsLost;
            }
            errno = EBUSY;
            return -1;
        }
        // Counted only here, past the faults: a rename refused above is not among plainRenames.
        // The owner is held as const for fails(), hence the cast to reach its counters.
        ++const_cast<FaultyFileSystem*>(m_owner)->plainRenames;
        return UnixFileSystem::renameFile(dirfd, from, to, path);
    }
    int renameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                        const QString& path) override
    {
        // Counted before the fault is asked, unlike plain renames, because a refused try costs a
        // round trip too.
        ++const_cast<FaultyFileSystem*>(m_owner)->noReplaceTries;
        if (m_owner->fails(Op::NoReplaceRefused, path.left(path.lastIndexOf(QLatin1Char('/'))))) {
            errno = EINVAL;
            return -1;
        }
        return UnixFileSystem::renameNoReplace(fromDir, from, toDir, to, path);
    }
    bool renamesOpenFiles(int fd, const QString& path) override
    {
        // Uses the same fault as renameFile(), so that what the file system says of itself agrees
        // with what it does. Path is the folder here and needs no cutting.
        return !m_owner->fails(Op::RenameOpenFile, path) && UnixFileSystem::renamesOpenFiles(fd, path);
    }
    int fileSystemStatus(int fd, struct statvfs* status, const QString& path) override
    {
        const int result = UnixFileSystem::fileSystemStatus(fd, status, path);
        // The call still succeeds with every figure zero; a caller has to notice the zero size, as
        // no error tells of it.
        if (result == 0 && m_owner->fails(Op::FreeSpaceUnknown, path)) {
            *status = {};
        }
        return result;
    }

private:
    const FaultyFileSystem* m_owner;
};

// The inner layer only stores the pointer to the double while that is still being built.
// m_ownInner is declared before m_inner in the class and so is ready when its address is taken.
FaultyFileSystem::FaultyFileSystem()
    : m_ownInner(std::make_unique<InnerFaults>(this)), m_inner(m_ownInner.get())
{}

// The wrapped system is not owned and must outlive the double. m_ownInner stays null.
FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : m_inner(&inner) {}

// Defined here, where InnerFaults is a complete type; the unique_ptr to it could not be destroyed
// from the header.
FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::setLockWait(int milliseconds)
{
    // Around another file system there is no inner layer, and the call does nothing.
    if (m_ownInner) {
        m_ownInner->setLockWait(milliseconds);
    }
}

// True when a fault for op has a suffix that ends the path. The match is on text, not on whole
// names: "b.txt" also hits "/d/ab.txt", "/b.txt" does not. The list is read without a lock, so
// faults are to be set while no worker is using the double.
bool FaultyFileSystem::fails(Op op, const QString& path) const
{
    for (const Fault& fault : m_faults) {
        if (fault.op == op && path.endsWith(fault.suffix)) {
            return true;
        }
    }
    return false;
}

// Operations that have already passed the wait in step() are not stopped; those that come later
// block until release().
void FaultyFileSystem::hold()
{
    const std::lock_guard<std::mutex> lock(m_holdMutex);
    m_held = true;
}

void FaultyFileSystem::release()
{
    {
        const std::lock_guard<std::mutex> lock(m_holdMutex);
        m_held = false;
    }
    // Several workers may be waiting, so all are woken. The lock is given up first, or they would
    // wake only to wait for it.
    m_holdChanged.notify_all();
}

// Clears the remembered stamps either way, so freezing again while frozen starts afresh from the
// stamps seen next.
void FaultyFileSystem::freezeStamps(bool frozen)
{
    const std::lock_guard<std::mutex> lock(m_stampMutex);
    m_stampsFrozen = frozen;
    m_frozenStamps.clear();
}

qint64 FaultyFileSystem::reportedStamp(const QString& folder, qint64 real)
{
    const std::lock_guard<std::mutex> lock(m_stampMutex);
    // A stamp of -1 is passed on and never remembered, so it cannot become the frozen value of a
    // folder.
    if (!m_stampsFrozen || real == -1) {
        return real;
    }
    const QString key = folderKey(folder);
    // The first stamp seen is stored again each time: if 100 came first and the folder now has
    // 105, value() finds 100, and 100 is both kept and returned.
    return *m_frozenStamps.insert(key, m_frozenStamps.value(key, real));
}

void FaultyFileSystem::keepNames(bool kept)
{
    const std::lock_guard<std::mutex> lock(m_stampMutex);
    m_namesKept = kept;
    m_keptNames.clear();
}

// Works as reportedStamp() does, for names; an empty listing is remembered too. Both sorted
// listings of a held folder share one key, so whichever runs first settles the names for the
// other.
QStringList FaultyFileSystem::reportedNames(const QString& folder, QStringList real)
{
    const std::lock_guard<std::mutex> lock(m_stampMutex);
    if (!m_namesKept) {
        return real;
    }
    const QString key = folderKey(folder);
    return *m_keptNames.insert(key, m_keptNames.value(key, std::move(real)));
}

// The order matters: an operation is counted before it can block, so a test can see from the
// counter that a held one has arrived. The hook comes last, after the hold, right before the real
// work.
void FaultyFileSystem::step(const char* what, const QString& path)
{
    ++operations;
    if (std::this_thread::get_id() == m_mainThread) {
        ++operationsOnMainThread;
    }
    if (const int delay = delayMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    {
        // The delay above is slept without this lock, so slow operations do not hold up each other
        // or a call to hold().
        std::unique_lock<std::mutex> lock(m_holdMutex);
        m_holdChanged.wait(lock, [this] { return !m_held; });
    }
    beforeStep(what, path);
}

// Waits until no call is running, then swaps the hook. It must not be called from inside a hook:
// that call itself keeps m_calls at 1 or more, and the wait would never end.
FaultyFileSystem::StepHook& FaultyFileSystem::StepHook::operator=(Function hook)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_calls == 0; });
    m_hook = std::move(hook);
    return *this;
}

void FaultyFileSystem::StepHook::operator()(const char* step, const QString& path)
{
    Function hook;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hook) {
            return;
        }
        // The copy and the count are made under one lock. Otherwise an assignment could slip in
        // between, see no calls and return while the old hook is about to run.
        hook = m_hook;
        ++m_calls;
    }
    // Without the hook's lock: a hook may work on the disk through this file
    // system, and the test's thread may be waiting to replace it.
    {
        // Recursive, because a hook that uses this file system comes back here on the same thread;
        // m_calls is then 2 and falls to 0 only when the outer call has ended.
        const std::lock_guard<std::recursive_mutex> oneAtATime(m_oneAtATime);
        hook(QString::fromLatin1(step), path);
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        --m_calls;
    }
    // Told after the count has gone down, so that a waiting assignment finds the new value when it
    // looks again.
    m_idle.notify_all();
}

// Workers may append at the same time, hence the lock; it covers the writing only, not a test that
// reads the lists.
void FaultyFileSystem::record(QStringList* list, const QString& path)
{
    const std::lock_guard<std::mutex> lock(m_recordMutex);
    list->append(path);
}

bool FaultyFileSystem::isWritableFolder(const QString& path)
{
    step("stat", path);
    return !fails(Op::WritableFolder, path) && m_inner->isWritableFolder(path);
}

bool FaultyFileSystem::makeDirectory(const QString& path)
{
    step("mkdir", path);
    return !fails(Op::MakeDirectory, path) && m_inner->makeDirectory(path);
}

bool FaultyFileSystem::removeFile(const QString& path)
{
    step("unlink", path);
    // Recorded before the fault is asked, so the list holds removals that were tried, including
    // those that failed.
    record(&removedFiles, path);
    return !fails(Op::RemoveFile, path) && m_inner->removeFile(path);
}

bool FaultyFileSystem::replaceFile(const QString& from, const QString& to)
{
    step("replace", to);
    // Only the target's path is matched; a fault set on the source has no effect here.
    return !fails(Op::ReplaceFile, to) && m_inner->replaceFile(from, to);
}

// Shares the step name and the fault of removeFile(), but is not entered in removedFiles.
bool FaultyFileSystem::removeUnheldFile(const QString& path)
{
    step("unlink", path);
    return !fails(Op::RemoveFile, path) && m_inner->removeUnheldFile(path);
}

std::unique_ptr<FileHandle> FaultyFileSystem::wrapFile(std::unique_ptr<FileHandle> file, const QString& path)
{
    // A failed open stays a null pointer instead of becoming a wrapper around nothing.
    if (!file) {
        return nullptr;
    }
    return std::make_unique<FaultyHandle>(this, std::move(file), fails(Op::Write, path),
                                          fails(Op::Sync, path), fails(Op::Close, path));
}

std::unique_ptr<FileHandle> FaultyFileSystem::open(const QString& path, OpenMode mode)
{
    step("open", path);
    const bool writing = isWriteMode(mode);
    // Open strikes in any mode, OpenWrite only when the mode writes, so a test can leave a file
    // readable but not writable.
    if (fails(Op::Open, path) || (writing && fails(Op::OpenWrite, path))) {
        return nullptr;
    }
    return wrapFile(m_inner->open(path, mode), path);
}

namespace {

// A held folder of the real file system, with the double's faults and its
// hook before every step.
class FaultyFolderHandle : public FolderHandle
{
public:
    FaultyFolderHandle(FaultyFileSystem* fs, std::unique_ptr<FolderHandle> inner)
        : m_fs(fs), m_inner(std::move(inner))
    {}

    // Gives the wrapped handle to moveNoReplace() and copy(), which have to pass the real file
    // system its own kind of folder.
    FolderHandle& inner() { return *m_inner; }

    QString path() const override { return m_inner->path(); }
    Identity identity() const override { return m_inner->identity(); }
    bool entries(std::vector<Entry>* out) override
    {
        step("list", path());
        // On a fault the inner listing is not run and out is left as the caller passed it.
        return !m_fs->fails(FaultyFileSystem::Op::List, path()) && m_inner->entries(out);
    }
    QStringList sortedSubFolderNamesSharing(const QStringList& shown) override
    {
        step("list", path());
        // A failed listing is an empty list and goes past reportedNames(), so it is not kept as
        // the folder's names.
        return m_fs->fails(FaultyFileSystem::Op::List, path())
                   ? QStringList()
                   : m_fs->reportedNames(path(), m_inner->sortedSubFolderNamesSharing(shown));
    }
    QStringList sortedSubFolderNames() override
    {
        step("list", path());
        return m_fs->fails(FaultyFileSystem::Op::List, path())
                   ? QStringList()
                   : m_fs->reportedNames(path(), m_inner->sortedSubFolderNames());
    }
    bool hasSubFolder(const QString& name) override
    {
        step("list", path());
        // Asks the real folder even while names are kept, so it may find a subfolder that the
        // sorted listings do not show yet.
        return !m_fs->fails(FaultyFileSystem::Op::List, path()) && m_inner->hasSubFolder(name);
    }
    EntryKind entryKind(const QByteArray& name) override
    {
        step("kind", child(name));
        if (m_fs->fails(FaultyFileSystem::Op::IoError, child(name))) {
            return EntryKind::Unknown;
        }
        return m_inner->entryKind(name);
    }
    Identity entryIdentity(const QByteArray& name) override
    {
        step("kind", child(name));
        return m_inner->entryIdentity(name);
    }
    std::unique_ptr<FolderHandle> openFolder(const QByteArray& name, bool followLink) override
    {
        step("openFolder", child(name));
        if (m_fs->fails(FaultyFileSystem::Op::OpenFolder, child(name))) {
            return nullptr;
        }
        std::unique_ptr<FolderHandle> folder = m_inner->openFolder(name, followLink);
        // The subfolder is wrapped as well; otherwise faults and hooks would end at the first
        // level.
        return folder ? std::make_unique<FaultyFolderHandle>(m_fs, std::move(folder)) : nullptr;
    }
    bool makeFolder(const QByteArray& name) override
    {
        step("mkdir", child(name));
        return !m_fs->fails(FaultyFileSystem::Op::MakeDirectory, child(name)) && m_inner->makeFolder(name);
    }
    bool removeFile(const QByteArray& name) override
    {
        step("unlink", child(name));
        m_fs->record(&m_fs->removedFiles, child(name));
        return !m_fs->fails(FaultyFileSystem::Op::RemoveFile, child(name)) && m_inner->removeFile(name);
    }
    bool removeFolder(const QByteArray& name) override
    {
        step("rmdir", child(name));
        return !m_fs->fails(FaultyFileSystem::Op::RemoveDirectory, child(name)) &&
               m_inner->removeFolder(name);
    }
    bool moveNoReplace(const QByteArray& name, FolderHandle& target, const QByteArray& newName) override
    {
        step("move", child(name));
        // The target is usually another wrapper and is unwrapped for the inner call; a folder of
        // another kind is passed on as it is.
        auto* to = dynamic_cast<FaultyFolderHandle*>(&target);
        const QString toPath = target.path() + QLatin1Char('/') + displayName(newName);
        // The fault may name either end of the move, the old path or the new one.
        if (m_fs->fails(FaultyFileSystem::Op::Move, child(name)) ||
            m_fs->fails(FaultyFileSystem::Op::Move, toPath)) {
            return false;
        }
        return m_inner->moveNoReplace(name, to ? to->inner() : target, newName);
    }
    bool moveToFreshName(const QByteArray& name, const QByteArray& freshName) override
    {
        step("move", child(name));
        if (m_fs->fails(FaultyFileSystem::Op::Move, child(name)) ||
            m_fs->fails(FaultyFileSystem::Op::Move, child(freshName))) {
            return false;
        }
        return m_inner->moveToFreshName(name, freshName);
    }
    bool replaceFile(const QByteArray& from, const QByteArray& to, ReplaceFailure* why = nullptr) override
    {
        step("replace", child(to));
        if (m_fs->fails(FaultyFileSystem::Op::ReplaceFile, child(to))) {
            // The reason is optional here, so it is written only if the caller asked for one.
            if (why) {
                *why = ReplaceFailure::Error;
            }
            return false;
        }
        return m_inner->replaceFile(from, to, why);
    }
    // No step and no fault at this level: the answer of the wrapped folder is passed on.
    bool renamesOpenFiles() override { return m_inner->renamesOpenFiles(); }
    std::unique_ptr<FileHandle> openFile(const QByteArray& name, FileSystem::OpenMode mode) override
    {
        step("open", child(name));
        const QString path = child(name);
        const bool writing = FileSystem::isWriteMode(mode);
        if (m_fs->fails(FaultyFileSystem::Op::Open, path) ||
            m_fs->fails(FaultyFileSystem::Op::IoError, path) ||
            (writing && m_fs->fails(FaultyFileSystem::Op::OpenWrite, path))) {
            return nullptr;
        }
        return m_fs->wrapFile(m_inner->openFile(name, mode), path);
    }
    bool removeUnheldFile(const QByteArray& name) override
    {
        step("unlink", child(name));
        return !m_fs->fails(FaultyFileSystem::Op::RemoveFile, child(name)) && m_inner->removeUnheldFile(name);
    }
    CopyResult copyFileFrom(FolderHandle& source, const QByteArray& name, const Progress& progress) override
    {
        return copy(source, name, progress, false);
    }
    CopyResult copyLinkedFileFrom(FolderHandle& source, const QByteArray& name,
                                  const Progress& progress) override
    {
        return copy(source, name, progress, true);
    }
    qint64 freeBytes() override
    {
        step("free", path());
        // Zero is a figure as well and stands for a full disk; only a negative value lets the real
        // one through.
        return m_fs->freeBytes >= 0 ? m_fs->freeBytes : m_inner->freeBytes();
    }
    qint64 changeStamp() override
    {
        step("stamp", path());
        return m_fs->reportedStamp(path(), m_inner->changeStamp());
    }
    ChangeNotice changeNotice() override
    {
        step("notice", path());
        // coarseStamps counts only together with noChangeNotice; alone it changes nothing.
        if (m_fs->noChangeNotice) {
            return m_fs->coarseStamps ? ChangeNotice::CoarseStamp : ChangeNotice::Stamp;
        }
        return m_inner->changeNotice();
    }
    bool sync() override
    {
        step("sync", path());
        return !m_fs->fails(FaultyFileSystem::Op::SyncFolder, path()) && m_inner->sync();
    }

private:
    CopyResult copy(FolderHandle& source, const QByteArray& name, const Progress& progress, bool throughLink)
    {
        const QString from = source.path() + QLatin1Char('/') + displayName(name);
        step("copy", child(name));
        // Recorded before the faults, so a copy that fails is in copiedTo too. The fault may match
        // the source or the new file.
        m_fs->record(&m_fs->copiedTo, child(name));
        if (m_fs->fails(FaultyFileSystem::Op::CopyFile, from) ||
            m_fs->fails(FaultyFileSystem::Op::CopyFile, child(name))) {
            return CopyResult::Failed;
        }
        auto* src = dynamic_cast<FaultyFolderHandle*>(&source);
        FolderHandle& inner = src ? src->inner() : source;
        return throughLink ? m_inner->copyLinkedFileFrom(inner, name, progress)
                           : m_inner->copyFileFrom(inner, name, progress);
    }

    QString child(const QByteArray& name) const { return path() + QLatin1Char('/') + displayName(name); }
    void step(const char* what, const QString& path) { m_fs->step(what, path); }

    FaultyFileSystem* m_fs;
    std::unique_ptr<FolderHandle> m_inner;
};

} // namespace

std::unique_ptr<FolderHandle> FaultyFileSystem::openFolder(const QString& path)
{
    step("openFolder", path);
    if (fails(Op::OpenFolder, path)) {
        return nullptr;
    }
    std::unique_ptr<FolderHandle> folder = m_inner->openFolder(path);
    return folder ? std::make_unique<FaultyFolderHandle>(this, std::move(folder)) : nullptr;
}

std::unique_ptr<FolderHandle> FaultyFileSystem::openProjectFolder(const QString& path, OpenFailure* why)
{
    // One step, as on a share: the folder's lookup goes with the open.
    step("openFolder", path);
    // Asked before OpenFolder, so a path with both faults reports an error and not a missing
    // folder. The reason is written unchecked: why must not be null.
    if (fails(Op::IoError, path)) {
        *why = OpenFailure::Error;
        return nullptr;
    }
    if (fails(Op::OpenFolder, path)) {
        *why = OpenFailure::Missing;
        return nullptr;
    }
    std::unique_ptr<FolderHandle> folder = m_inner->openProjectFolder(path, why);
    return folder ? std::make_unique<FaultyFolderHandle>(this, std::move(folder)) : nullptr;
}

bool FaultyFileSystem::folderIdentity(const QString& path, FileIdentity* identity)
{
    step("stat", path);
    // The identity is cleared on this failure, so the caller is not left with one from an earlier
    // call.
    if (fails(Op::IoError, path)) {
        *identity = {};
        return false;
    }
    return m_inner->folderIdentity(path, identity);
}
