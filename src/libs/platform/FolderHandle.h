#pragma once

#include <platform/FileIdentity.h>
#include <platform/FileSystem.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class FileHandle;

// A folder held open. Every operation names an entry of this folder by the
// raw bytes of its name, as a listing returned it, and never follows a link
// at that name: swapping the folder's path for a link after it was opened
// changes nothing of what the operations reach.
class FolderHandle
{
public:
    enum class EntryKind
    {
        Absent,
        Folder,
        File,   // a regular file
        Link,   // a symbolic link, never followed
        Other,  // FIFO, socket, device, or a name no entry can have
        Unknown // there may be something: it cannot be looked at (an I/O
                // error, a share that does not answer, no access)
    };

    struct Entry
    {
        QByteArray name;
        EntryKind kind = EntryKind::Other;
        // What a copy would take on disk (holes excluded); of a link, what
        // copyLinkedFileFrom would copy, where it leads to a regular file.
        qint64 allocatedBytes = 0;
    };

    using Identity = FileIdentity;

    enum class CopyResult
    {
        Copied,
        Skipped, // no regular file: a link, a special file, gone meanwhile
        Failed,
    };

    // Called between blocks of a copy with the bytes copied so far; false
    // stops the copy, which then fails.
    using Progress = std::function<bool(qint64 bytes)>;

    virtual ~FolderHandle();

    // The path the folder was opened by, for messages; not used to reach it.
    virtual QString path() const = 0;
    virtual Identity identity() const = 0;

    // Every entry except "." and "..", hidden ones included, each of the kind
    // it is itself (a link is a link); false when the folder cannot be read.
    virtual bool entries(std::vector<Entry>* out) = 0;
    // The sub-folders that FileSystem::sortedSubFolderNames would list here
    // (a link to a folder counts, hidden ones are left out), in the order of
    // NameOrder::sort(); empty when the folder cannot be listed.
    virtual QStringList sortedSubFolderNames() = 0;
    // The same, each name that is also in shown given as shown's string,
    // its text shared: a listing made while an earlier one stays on screen
    // holds little more than the names that changed. shown in any order.
    virtual QStringList sortedSubFolderNamesSharing(const QStringList& shown);
    // Whether that listing has a folder of that name, letter case aside;
    // "." and ".." count.
    virtual bool hasSubFolder(const QString& name) = 0;

    // Absent only when nothing is there; a name that cannot be looked at is
    // Unknown.
    virtual EntryKind entryKind(const QByteArray& name) = 0;
    // The identity of the entry itself (a link's own, never its target's);
    // unknown when nothing is there or it cannot be looked at.
    virtual Identity entryIdentity(const QByteArray& name) = 0;

    // The sub-folder name. With followLink false a link at the name is
    // refused; with true it is followed (for a folder that is only read or
    // whose identity the caller checks).
    virtual std::unique_ptr<FolderHandle> openFolder(const QByteArray& name, bool followLink = false) = 0;
    virtual bool makeFolder(const QByteArray& name) = 0;
    // Removes a file, or a link as a link.
    virtual bool removeFile(const QByteArray& name) = 0;
    // Removes an empty sub-folder.
    virtual bool removeFolder(const QByteArray& name) = 0;
    // Moves the entry name to newName in target (a folder on the same file
    // system) in one step; never replaces anything at newName.
    virtual bool moveNoReplace(const QByteArray& name, FolderHandle& target, const QByteArray& newName) = 0;
    // Moves the sub-folder name to freshName in this folder, a name the
    // caller has just made up from random bits, which nobody else can know:
    // in one step, replacing nothing. Where the file system has no
    // RENAME_NOREPLACE, a plain rename, which takes no round trip to claim
    // the name first: a folder is renamed over nothing but an empty folder,
    // and none can be at a name nobody knows.
    virtual bool moveToFreshName(const QByteArray& name, const QByteArray& freshName) = 0;
    // Why a replaceFile failed.
    enum class ReplaceFailure
    {
        Error,
        // The file at to may not be taken away: it is immutable or
        // append-only, or another user's in a folder that keeps each user's
        // files (the sticky bit). Nothing was changed.
        TargetKept,
    };
    // Puts the regular file from in place of to in one step, and makes the
    // change durable. why, where given, says why it failed.
    virtual bool replaceFile(const QByteArray& from, const QByteArray& to, ReplaceFailure* why = nullptr) = 0;
    // As FileSystem::renamesOpenFiles, of this folder.
    virtual bool renamesOpenFiles() = 0;

    // As FileSystem::open, relative to this folder; never through a link.
    virtual std::unique_ptr<FileHandle> openFile(const QByteArray& name, FileSystem::OpenMode mode) = 0;
    // Removes a regular file that no open file holds locked: what a save
    // that crashed left behind. False when it is held, or no regular file.
    // As FileSystem::removeUnheldFile where an open file cannot be removed.
    virtual bool removeUnheldFile(const QByteArray& name) = 0;

    // Copies the regular file name of source into this folder under the
    // same name, which must be free; holes stay holes (a hole at the end
    // becomes a last byte of zero where the file system cannot set a
    // file's length), permission bits are kept, the copy is flushed to
    // disk. A link or special file in source is skipped, never followed or
    // opened.
    virtual CopyResult copyFileFrom(FolderHandle& source, const QByteArray& name,
                                    const Progress& progress) = 0;
    // As copyFileFrom, of what a link at name leads to, for a folder of the
    // program's own (the template folder), whose links its installer made:
    // opened through the link without blocking, and copied when what was
    // opened is a regular file. Anything else there (a folder, a FIFO, a
    // link that leads nowhere) fails the copy; only a name gone since the
    // listing is Skipped. A regular file at name is copied as copyFileFrom
    // copies it.
    virtual CopyResult copyLinkedFileFrom(FolderHandle& source, const QByteArray& name,
                                          const Progress& progress) = 0;

    // Bytes that an ordinary user may still write there; -1 when unknown,
    // as where the file system reports no figures at all.
    virtual qint64 freeBytes() = 0;
    // As FileSystem::changeStamp, of the folder held.
    virtual qint64 changeStamp() = 0;

    // How another process's or computer's changes to the entries can be
    // seen from here.
    enum class ChangeNotice
    {
        Notified, // the system tells of them as they happen: a local disk
        Stamp,    // only by looking at the change stamp: a network share
        // By the stamp, which may stay as it was across a change: a FUSE
        // share, whose times are whole seconds and whose link counts never
        // change (gvfs, smbnetfs, sshfs)
        CoarseStamp,
    };
    // Asks the file system that holds the folder; Stamp where it cannot be
    // told.
    virtual ChangeNotice changeNotice();
    // Makes the entries' changes (creations, renames, removals) durable.
    virtual bool sync() = 0;

    // The name as a message shows it: bytes that are no UTF-8 appear as
    // replacement characters.
    static QString displayName(const QByteArray& name);
    static QByteArray nativeName(const QString& name);
};
