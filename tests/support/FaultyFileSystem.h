#pragma once

#include <platform/unix/UnixFileSystem.h>

#include <QList>

#include <QString>
#include <functional>

// The real file system, with failures injected for chosen operations on
// paths that end with a chosen text.
class FaultyFileSystem : public UnixFileSystem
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
    };

    void failOn(Op op, const QString& pathSuffix) { m_faults.append({op, pathSuffix}); }
    void clearFaults() { m_faults.clear(); }
    void setReplacesInOneStep(bool value) { m_oneStep = value; }

    // Paths passed to each operation, for tests that check what was touched.
    QStringList removedFiles;
    QStringList copiedTo;

    bool isWritableFolder(const QString& path) override;
    bool makeDirectory(const QString& path) override;
    bool removeDirectory(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool copyFile(const QString& from, const QString& to) override;
    bool replaceFile(const QString& from, const QString& to) override;
    bool replacesInOneStep() const override { return m_oneStep; }
    std::unique_ptr<FileHandle> open(const QString& path, OpenMode mode) override;

    std::unique_ptr<FolderHandle> openFolder(const QString& path) override;

    bool fails(Op op, const QString& path) const;

    // Called before every operation through a held folder, with its name
    // ("list", "open", "mkdir", "unlink", "rmdir", "move", "replace",
    // "copy", "free", "sync", "kind", "openFolder") and the path of the
    // entry: a test may change the disk there, as another user would
    // between two steps.
    std::function<void(const QString& step, const QString& path)> beforeStep;
    // The free space held folders report; -1 for the real figure.
    qint64 freeBytes = -1;

protected:
    LockResult tryLock(int fd, bool exclusive, const QString& path) override;

private:
    struct Fault
    {
        Op op;
        QString suffix;
    };
    QList<Fault> m_faults;
    bool m_oneStep = true;
};
