#pragma once

#include <platform/FileSystem.h>

#include <mutex>
#include <vector>

struct stat;
struct statvfs;

class UnixFileSystem : public FileSystem
{
public:
    // What one attempt at a lock gave.
    enum class LockResult
    {
        Locked,
        Busy,        // another open file holds a conflicting lock
        Unsupported, // the file system keeps no locks (ENOLCK, EOPNOTSUPP, ENOSYS)
        Failed,
    };

    QStringList entries(const QString& folder) override;
    QStringList subFolderNames(const QString& folder) override;
    QStringList sortedSubFolderNames(const QString& folder) override;
    bool hasSubFolder(const QString& folder, const QString& name) override;
    qint64 changeStamp(const QString& folder) override;
    bool isDirectory(const QString& path) override;
    bool isFile(const QString& path) override;
    bool pathExists(const QString& path) override;
    bool isReplaceable(const QString& path) override;
    bool entryExists(const QString& path) override;
    bool isWritableFolder(const QString& path) override;
    bool makeDirectory(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool replaceFile(const QString& from, const QString& to) override;
    std::unique_ptr<FileHandle> open(const QString& path, OpenMode mode) override;
    std::unique_ptr<FolderHandle> openFolder(const QString& path) override;
    std::unique_ptr<FolderHandle> openProjectFolder(const QString& path, OpenFailure* why) override;
    bool folderIdentity(const QString& path, FileIdentity* identity) override;
    bool removeUnheldFile(const QString& path) override;
    bool renamesOpenFiles(const QString& folder) override;

    // open and removeUnheldFile relative to an open folder (AT_FDCWD for a
    // path); path names the file for locks and the doubles.
    std::unique_ptr<FileHandle> openAt(int dirfd, const QByteArray& name, OpenMode mode, const QString& path);
    bool removeUnheldAt(int dirfd, const QByteArray& name, const QString& path);

    // sortedSubFolderNames and hasSubFolder of the folder open at dirfd.
    // With shown, each name also there is given as shown's string.
    static QStringList sortedSubFolderNamesAt(int dirfd, const QStringList* shown = nullptr);
    static bool hasSubFolderAt(int dirfd, const QString& name);

    // A folder's change stamp from its stat.
    static qint64 folderStamp(const struct stat& st);

    // How long a locking open waits for a lock held elsewhere before it fails.
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }

protected:
    friend class UnixFolderHandle;
    // The calls whose answers differ between file systems, each given the
    // path of what it acts on, so that the doubles can answer as a network
    // or FUSE mount does; each but tryLock returns what the system call
    // returns, errno set.
    //
    // One non-blocking attempt at a flock on the open descriptor fd of path.
    virtual LockResult tryLock(int fd, bool exclusive, const QString& path);
    // ftruncate of the open file fd.
    virtual int truncateFile(int fd, qint64 length, const QString& path);
    // unlinkat of the file name in the folder dirfd.
    virtual int unlinkFile(int dirfd, const char* name, const QString& path);
    // fstatvfs of the file system that holds the folder fd.
    virtual int fileSystemStatus(int fd, struct statvfs* status, const QString& path);
    // renameat of from in the folder dirfd over to in the same folder.
    virtual int renameFile(int dirfd, const char* from, const char* to, const QString& path);
    // renameat2 with RENAME_NOREPLACE of from in fromDir to to in toDir.
    virtual int renameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                                const QString& path);
    // Whether the file system that holds the folder fd renames a file this
    // process holds open: FUSE mounts may not (smbnetfs deletes the target,
    // then refuses), so there a file is closed before it is renamed.
    virtual bool renamesOpenFiles(int fd, const QString& path);

    // Whether the file system of device refused RENAME_NOREPLACE before:
    // FUSE mounts and sshfs answer EINVAL or ENOSYS every time, and on a
    // share each attempt costs round trips. Only refusals are kept, so a
    // device number used again by another mount costs at most the checked
    // fallback, never a move that replaces.
    bool refusedNoReplace(quint64 device);
    void rememberNoReplace(quint64 device, bool refused);

private:
    // What became of a file found at a name where a fresh one was to be made.
    enum class Leftover
    {
        Removed, // nobody held it (or nobody can tell), and it was removed
        Gone,    // it went, or was replaced, before it could be removed
        Held,    // another open file holds it locked: a writer at work
        Kept,    // no regular file, or it could not be removed
    };
    // ownOnly: only a file of this process's user counts as a leftover.
    Leftover removeLeftover(int dirfd, const QByteArray& name, const QString& path, bool ownOnly = false);
    // Removes the name while it is still the file checked.
    Leftover removeIfUnchanged(int dirfd, const QByteArray& name, const struct stat& checked,
                               const QString& path);

    int m_lockWaitMs = 1500;
    std::mutex m_refusalsMutex;
    std::vector<quint64> m_noReplaceRefusals;
};
