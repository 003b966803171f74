#pragma once

#include <platform/FolderHandle.h>

class UnixFileSystem;

// A folder held by a descriptor opened with O_DIRECTORY (or O_PATH); every call is an
// *at() call on that descriptor with AT_SYMLINK_NOFOLLOW or O_NOFOLLOW.
class UnixFolderHandle : public FolderHandle
{
public:
    // Takes fd over; nullptr (and fd closed) when it holds no folder.
    // pathOnly: fd is an O_PATH descriptor, which names the folder without
    // having it open for reading.
    static std::unique_ptr<UnixFolderHandle> adopt(UnixFileSystem* fileSystem, int fd, const QString& path,
                                                   bool pathOnly = false);
    ~UnixFolderHandle() override;

    QString path() const override { return m_path; }
    Identity identity() const override { return m_identity; }
    bool entries(std::vector<Entry>* out) override;
    QStringList sortedSubFolderNames() override;
    QStringList sortedSubFolderNamesSharing(const QStringList& shown) override;
    bool hasSubFolder(const QString& name) override;
    EntryKind entryKind(const QByteArray& name) override;
    Identity entryIdentity(const QByteArray& name) override;
    std::unique_ptr<FolderHandle> openFolder(const QByteArray& name, bool followLink) override;
    bool makeFolder(const QByteArray& name) override;
    bool removeFile(const QByteArray& name) override;
    bool removeFolder(const QByteArray& name) override;
    bool moveNoReplace(const QByteArray& name, FolderHandle& target, const QByteArray& newName) override;
    bool moveToFreshName(const QByteArray& name, const QByteArray& freshName) override;
    bool replaceFile(const QByteArray& from, const QByteArray& to, ReplaceFailure* why = nullptr) override;
    bool renamesOpenFiles() override;
    std::unique_ptr<FileHandle> openFile(const QByteArray& name, FileSystem::OpenMode mode) override;
    bool removeUnheldFile(const QByteArray& name) override;
    CopyResult copyFileFrom(FolderHandle& source, const QByteArray& name, const Progress& progress) override;
    CopyResult copyLinkedFileFrom(FolderHandle& source, const QByteArray& name,
                                  const Progress& progress) override;
    qint64 freeBytes() override;
    qint64 changeStamp() override;
    ChangeNotice changeNotice() override;
    bool sync() override;

    int descriptor() const { return m_fd; }

private:
    UnixFolderHandle(UnixFileSystem* fileSystem, int fd, const QString& path, Identity identity,
                     bool pathOnly);
    QString childPath(const QByteArray& name) const;
    bool syncFolder();
    CopyResult copyFrom(FolderHandle& source, const QByteArray& name, const Progress& progress,
                        bool throughLink);

    UnixFileSystem* m_fileSystem;
    int m_fd;
    QString m_path;
    Identity m_identity;
    bool m_pathOnly;
};
