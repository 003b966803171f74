#pragma once

#include <platform/FileIdentity.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class FileHandle;
class FolderHandle;

// The file system as the program sees it. Listings follow the desktop's rules:
// hidden entries (names beginning with ".") and system entries (sockets, FIFOs,
// device files) are never returned, while "." and ".." are.
class FileSystem
{
public:
    // Every mode opens only regular files and never blocks on a special file.
    // The write modes make a new file and never open one that is there: so
    // they never follow a symbolic link, never write into another's file and
    // never cut one to length (which some FUSE mounts refuse on an open file).
    enum class OpenMode
    {
        Read,          // existing file, no lock
        ReadShared,    // existing file, shared lock: readers never exclude each other
        ReadExclusive, // existing file, exclusive lock
        Write,         // a new file, no lock; fails when anything is at the path
        // A new file, held exclusively: a temporary that is renamed into place
        // while still held. A regular file at the path that another open file
        // holds locked (a writer at work) is waited for, up to the short wait;
        // one that nobody holds (left by a writer that crashed, perhaps
        // another user's, perhaps one this process may not write) is removed
        // and the file made afresh. A link, folder or special file there
        // stays, and the open fails. The file held is the one at the path
        // when the open returns.
        WriteExclusive,
        // As WriteExclusive, for a file of the user's own settings: a file
        // found at the path counts as a leftover only when it is this user's
        // own regular file. Another user's stays, and the open fails: a file
        // that someone else put there is none of this user's settings.
        WriteOwnExclusive,
    };

    // Whether mode makes a new file.
    static bool isWriteMode(OpenMode mode)
    {
        return mode == OpenMode::Write || mode == OpenMode::WriteExclusive ||
               mode == OpenMode::WriteOwnExclusive;
    }

    // Why a folder could not be opened.
    enum class OpenFailure
    {
        None,
        Missing,     // nothing there, or no folder
        ForeignLink, // a symbolic link that another user made
        Error,       // it cannot be told: an I/O error, a share that does not answer, no access
    };

    virtual ~FileSystem();

    static QChar separator();
    // folder + separator + name; the separator is added even when folder ends with one,
    // so a folder stored with a trailing separator keeps it.
    static QString join(const QString& folder, const QString& name);
    // A folder's path as the system takes it: empty text is the root, as
    // an empty projects-folder setting has always listed it.
    static QString folderPath(const QString& folder);
    // Whether the path starts at the root rather than at some current folder.
    static bool isAbsolute(const QString& path);

    // Names in the folder, "." and ".." first, then sorted case-insensitively;
    // empty when the folder cannot be listed.
    virtual QStringList entries(const QString& folder) = 0;

    // The names of the sub-folders that entries() returns (a link to a folder
    // counts as a folder), "." and ".." left out, in no particular order;
    // empty when the folder cannot be listed.
    virtual QStringList subFolderNames(const QString& folder);
    // The same names in the order of NameOrder::sort().
    virtual QStringList sortedSubFolderNames(const QString& folder);
    // Whether entries() returns a folder whose name equals name, letter case
    // aside; "." and ".." count. False when the folder cannot be listed.
    virtual bool hasSubFolder(const QString& folder, const QString& name);
    // A value that changes when an entry of the folder is added, removed or
    // renamed; -1 when it cannot be told.
    virtual qint64 changeStamp(const QString& folder);

    // A folder, or a symbolic link to one.
    virtual bool isDirectory(const QString& path) = 0;
    // A regular file that is not hidden.
    virtual bool isFile(const QString& path) = 0;
    // A folder or a file that a listing of exactly this path would return.
    virtual bool pathExists(const QString& path) = 0;
    // Nothing is at the path, or a regular file that is no link: what a new
    // file may be put in place of without writing through a link or over a
    // special file.
    virtual bool isReplaceable(const QString& path) = 0;
    // Anything at exactly this path, whatever its kind or name: a file, a
    // folder, a special file or a symbolic link (dangling or not), which is
    // never followed. For the files other programs leave, hidden ones included.
    virtual bool entryExists(const QString& path) = 0;

    // A folder this process may create and replace files in.
    virtual bool isWritableFolder(const QString& path) = 0;

    // Creates exactly one folder; fails when the path exists or its parent does not.
    virtual bool makeDirectory(const QString& path) = 0;
    // Removes a file; a symbolic link is removed as a link.
    virtual bool removeFile(const QString& path) = 0;
    // Puts from in place of to; where replacesInOneStep() is true this is a
    // single atomic step that survives a crash once it has returned.
    virtual bool replaceFile(const QString& from, const QString& to) = 0;
    virtual bool replacesInOneStep() const;
    // Whether a file held open in folder can be renamed (replaceFile); where
    // not, it is closed first.
    virtual bool renamesOpenFiles(const QString& folder);

    // nullptr when the file cannot be opened or made, is no regular file, or
    // (for the locking modes) stays held by another process for longer than
    // a short wait. Where the file system refuses locks altogether, the file
    // is opened without one, and a file found where WriteExclusive makes its
    // own counts as nobody's.
    virtual std::unique_ptr<FileHandle> open(const QString& path, OpenMode mode) = 0;

    // The folder at path, held open for work relative to it; a link at the
    // path itself is followed (the projects and template folders may be links
    // a user made), nothing below it ever is. nullptr when it is no folder or
    // cannot be opened.
    virtual std::unique_ptr<FolderHandle> openFolder(const QString& path) = 0;
    // The project (or projects) folder at path: the folder itself, or the
    // folder that a symbolic link at path leads to when the link is the
    // user's own or the administrator's. A link made by anyone else is
    // refused (ForeignLink): in a folder others write to, it could lead to
    // this user's private files. Only the last part of the path is judged. The folder is held
    // without being opened for reading where the system allows (on a share
    // no request of its own), which keeps its identity while it is held.
    virtual std::unique_ptr<FolderHandle> openProjectFolder(const QString& path, OpenFailure* why);
    // The identity of the folder at path, links followed, in identity:
    // unknown when nothing or no folder is there. False when that cannot be
    // told (an I/O error, a share that does not answer).
    virtual bool folderIdentity(const QString& path, FileIdentity* identity);

    // Removes the regular file at path when no open file holds it locked:
    // the temporary of a writer that crashed, perhaps another user's. Where
    // the file system refuses to remove an open file, the file is closed
    // first and removed only while the path is still the file checked.
    virtual bool removeUnheldFile(const QString& path) = 0;
};
