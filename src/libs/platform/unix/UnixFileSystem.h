#pragma once

#include <platform/FileSystem.h>

struct stat;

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

    // open and removeUnheldFile relative to an open folder (AT_FDCWD for a
    // path); path names the file for locks and the doubles.
    std::unique_ptr<FileHandle> openAt(int dirfd, const QByteArray& name, OpenMode mode, const QString& path);
    bool removeUnheldAt(int dirfd, const QByteArray& name, const QString& path);

    // sortedSubFolderNames and hasSubFolder of the folder open at dirfd.
    static QStringList sortedSubFolderNamesAt(int dirfd);
    static bool hasSubFolderAt(int dirfd, const QString& name);

    // A folder's change stamp from its stat.
    static qint64 folderStamp(const struct stat& st);

    // How long a locking open waits for a lock held elsewhere before it fails.
    void setLockWait(int milliseconds) { m_lockWaitMs = milliseconds; }

protected:
    friend class UnixFolderHandle;
    // One non-blocking attempt at a flock on the open descriptor fd of path.
    virtual LockResult tryLock(int fd, bool exclusive, const QString& path);

private:
    int m_lockWaitMs = 1500;
};
