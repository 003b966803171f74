/*
 * Declares the file system backend built on POSIX calls, which Platform hands out unless a double
 * is installed.
 */
#pragma once

#include "FileSystem.h"

class UnixFileSystem : public FileSystem
{
public:
    QStringList entries(const QString& folder) override;
    QStringList files(const QString& folder) override;
    /* Writes *ok on success and on failure alike, so ok must not be null; it tells an empty folder
       from an unreadable one. */
    QStringList allNonFolderEntries(const QString& folder, bool* ok) override;
    QStringList subFolderNames(const QString& folder) override;
    bool hasSubFolder(const QString& folder, const QString& name) override;
    /* Modification time in nanoseconds, or -1 if the path is not a reachable folder. */
    qint64 changeStamp(const QString& folder) override;
    bool isDirectory(const QString& path) override;
    bool isFile(const QString& path) override;
    bool pathExists(const QString& path) override;
    bool makeDirectory(const QString& path) override;
    bool removeDirectory(const QString& path) override;
    bool removeFile(const QString& path) override;
    bool copyFile(const QString& from, const QString& to) override;
    bool replaceFile(const QString& from, const QString& to) override;
    std::unique_ptr<FileHandle> open(const QString& path, OpenMode mode) override;
};
