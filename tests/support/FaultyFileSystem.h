#pragma once

#include <platform/FileSystem.h>
#include <platform/FolderHandle.h>

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// A file system with failures injected for chosen operations on paths that
// end with a chosen text, wrapped around another one: by default the real
// file system of this platform, whose lock attempts it can also fail.
class FaultyFileSystem : public FileSystem
{
public:
    enum class Op
    {
        MakeDirectory,
        RemoveDirectory,
        RemoveFile,
        CopyFile,
        ReplaceFile,
        Open,      // any mode
        OpenWrite, // Write and WriteExclusive only
        Write,     // writes through handles of matching paths
        Sync,
        Close,
        LockUnsupported, // the file system keeps no locks, as some network mounts
        LockBusy,        // a lock that another process keeps holding
        WritableFolder,  // a folder reported as not writable, as for a user without rights
        Move,            // moves of entries between held folders, by the entry's path
        List,            // listings of held folders
        OpenFolder,      // folders opened by path or through a held folder
        IoError,         // entries that cannot be looked at or opened, as on a share that stopped
                         // answering: an I/O error, never "not there"
        // As a FUSE mount of a Windows share (smbnetfs) answers; like the
        // lock faults, these act inside the real file system:
        Truncate,         // setting the length of an open file fails (EIO)
        RemoveOpenFile,   // removing a file that this process holds open fails (EBUSY)
        FreeSpaceUnknown, // the file system reports no size at all (f_blocks 0)
        RenameOpenFile,   // in the folder: renaming a file this process holds open deletes the
                          // target and fails (EBUSY), as smbnetfs does; it says it renames none
        NoReplaceRefused, // moves in the folder: RENAME_NOREPLACE refused (EINVAL), as sshfs
                          // and other FUSE mounts answer
        KeptFile,         // a file that may not be taken away, as an immutable one: removing it
                          // or renaming another file over it fails (EPERM)
        SyncFolder,       // flushing the entries of a held folder fails

    };

    // Around the real file system of this platform.
    FaultyFileSystem();
    // Around another one; the faults inside the real file system then have
    // no effect.
    explicit FaultyFileSystem(FileSystem& inner);
    ~FaultyFileSystem() override;

    void failOn(Op op, const QString& pathSuffix) { m_faults.append({op, pathSuffix}); }
    void clearFaults() { m_faults.clear(); }
    void setReplacesInOneStep(bool value) { m_oneStep = value; }
    // How long a locking open of the real file system waits for a lock.
    void setLockWait(int milliseconds);

    // Paths passed to each operation, for tests that check what was touched;
    // read them once the operations have ended.
    QStringList removedFiles;
    QStringList copiedTo;
    void record(QStringList* list, const QString& path);
    // Bytes read through the double's file handles, for tests of how much a
    // reader takes.
    std::atomic<qint64> bytesRead{0};
    // Targets lost to a rename of an open file (RenameOpenFile).
    std::atomic<int> targetsLost{0};
    // Moves the real file system asked to make with RENAME_NOREPLACE, refused
    // or not: what a share answers with a round trip each time.
    std::atomic<int> noReplaceTries{0};
    // Plain renames the real file system was asked to make (renameat).
    std::atomic<int> plainRenames{0};

    // A hook the test's thread sets while workers may be calling it:
    // setting another, or none, waits for the calls of the one before to
    // end, so that what that one refers to may go once it is replaced.
    // Calls are made one at a time (a hook written for one step after
    // another needs no lock of its own); a call may step through the file
    // system again, and calls the hook again from inside.
    class StepHook
    {
    public:
        using Function = std::function<void(const QString& step, const QString& path)>;
        StepHook& operator=(Function hook);
        void operator()(const char* step, const QString& path);

    private:
        std::mutex m_mutex;
        std::condition_variable m_idle;
        std::recursive_mutex m_oneAtATime;
        Function m_hook;
        int m_calls = 0;
    };
    // Called before every operation through a held folder, with its name
    // ("list", "open", "mkdir", "unlink", "rmdir", "move", "replace",
    // "copy", "free", "sync", "kind", "openFolder") and the path of the
    // entry: a test may change the disk there, as another user would
    // between two steps. Steps that the program runs at once call it one
    // at a time.
    StepHook beforeStep;
    // The free space held folders report; -1 for the real figure.
    qint64 freeBytes = -1;
    // Held folders tell of no change notification, as on a network share
    // (coarse: as on a FUSE share, whose stamp may miss a change).
    std::atomic<bool> noChangeNotice{false};
    std::atomic<bool> coarseStamps{false};
    // While frozen, a folder's stamp stays what it was when first looked at
    // after the freeze: a change within one tick of a share's clock.
    void freezeStamps(bool frozen);
    qint64 reportedStamp(const QString& folder, qint64 real);
    // While kept, a held folder's listing gives the names it gave when first
    // listed after keepNames(true), its stamp moving all the same: a share's
    // client that keeps a folder's names for a while (sshfs: 20 s).
    void keepNames(bool kept);
    QStringList reportedNames(const QString& folder, QStringList real);

    // Every operation takes this long, as over a slow share.
    std::atomic<int> delayMs{0};
    // From hold() to release(), every operation waits, as on a share that
    // stopped answering.
    void hold();
    void release();
    // Operations so far, and those run on the thread that made the double
    // (a test's user-interface thread).
    std::atomic<int> operations{0};
    std::atomic<int> operationsOnMainThread{0};

    bool fails(Op op, const QString& path) const;
    // Before every operation: the counts, the delay, the hold, the hook.
    void step(const char* what, const QString& path);

    QStringList entries(const QString& folder) override
    {
        step("entries", folder);
        return m_inner->entries(folder);
    }
    QStringList subFolderNames(const QString& folder) override
    {
        step("list", folder);
        return m_inner->subFolderNames(folder);
    }
    bool hasSubFolder(const QString& folder, const QString& name) override
    {
        step("list", folder);
        return m_inner->hasSubFolder(folder, name);
    }
    qint64 changeStamp(const QString& folder) override
    {
        step("stamp", folder);
        return reportedStamp(folder, m_inner->changeStamp(folder));
    }
    bool isDirectory(const QString& path) override
    {
        step("stat", path);
        return m_inner->isDirectory(path);
    }
    bool isFile(const QString& path) override
    {
        step("stat", path);
        return m_inner->isFile(path);
    }
    bool pathExists(const QString& path) override
    {
        step("stat", path);
        return m_inner->pathExists(path);
    }
    bool isReplaceable(const QString& path) override
    {
        step("stat", path);
        return m_inner->isReplaceable(path);
    }
    bool entryExists(const QString& path) override
    {
        step("stat", path);
        return m_inner->entryExists(path);
    }
    bool isWritableFolder(const QString& path) override;
    bool makeDirectory(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool replaceFile(const QString& from, const QString& to) override;
    bool replacesInOneStep() const override { return m_oneStep; }
    bool renamesOpenFiles(const QString& folder) override { return m_inner->renamesOpenFiles(folder); }
    std::unique_ptr<FileHandle> open(const QString& path, OpenMode mode) override;
    std::unique_ptr<FolderHandle> openFolder(const QString& path) override;
    std::unique_ptr<FolderHandle> openProjectFolder(const QString& path, OpenFailure* why) override;
    bool folderIdentity(const QString& path, FileIdentity* identity) override;
    bool removeUnheldFile(const QString& path) override;

    // A file opened through the double: its writes, flush and close fail as
    // the faults for path say.
    std::unique_ptr<FileHandle> wrapFile(std::unique_ptr<FileHandle> file, const QString& path);

private:
    class InnerFaults;
    struct Fault
    {
        Op op;
        QString suffix;
    };
    std::unique_ptr<InnerFaults> m_ownInner;
    std::thread::id m_mainThread = std::this_thread::get_id();
    std::mutex m_holdMutex;
    std::mutex m_recordMutex;
    std::condition_variable m_holdChanged;
    bool m_held = false;
    FileSystem* m_inner;
    QList<Fault> m_faults;
    bool m_oneStep = true;
    std::mutex m_stampMutex;
    bool m_stampsFrozen = false;
    QHash<QString, qint64> m_frozenStamps;
    bool m_namesKept = false;
    QHash<QString, QStringList> m_keptNames;
};
