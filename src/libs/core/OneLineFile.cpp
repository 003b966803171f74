#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>

#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
#include <platform/FolderHandle.h>
#include <platform/Platform.h>
#include <platform/TextCodec.h>

OneLineFile::ReadStatus OneLineFile::read(const QString& path, QString* line, qint64 maxLine,
                                          Encoding encoding)
{
    QByteArray bytes;
    const ReadStatus status = readBytes(path, &bytes, maxLine + 2);
    if (status != ReadStatus::Ok) {
        return status;
    }
    if (bytes.isEmpty()) {
        return ReadStatus::Empty;
    }
    *line = parse(bytes, encoding);
    return ReadStatus::Ok;
}

OneLineFile::ReadStatus OneLineFile::readBytes(const QString& path, QByteArray* bytes, qint64 maxBytes)
{
    FileSystem& fs = Platform::fileSystem();
    if (!fs.isFile(path)) {
        return ReadStatus::Absent;
    }
    // Read opens no FIFO or device: a special file at the name is refused at
    // once instead of hanging the start.
    const std::unique_ptr<FileHandle> file = fs.open(path, FileSystem::OpenMode::Read);
    if (!file) {
        return ReadStatus::OpenFailed;
    }
    bool ok = false;
    *bytes = file->read(maxBytes + 1, &ok);
    if (!ok) {
        return ReadStatus::ReadFailed;
    }
    return bytes->size() > maxBytes ? ReadStatus::TooLong : ReadStatus::Ok;
}

QString OneLineFile::parse(const QByteArray& bytes, Encoding encoding)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n') {
        ++end;
    }
    const QByteArray text = bytes.left(end);
    return encoding == Encoding::LocalOrAnsi ? TextCodec::fromLocalOrAnsi(text) : TextCodec::fromLocal(text);
}

OneLineFile::WriteStatus OneLineFile::write(const QString& path, const QString& text)
{
    FileSystem& fs = Platform::fileSystem();
    const qsizetype slash = path.lastIndexOf(FileSystem::separator());
    const QByteArray name = FolderHandle::nativeName(path.mid(slash + 1));
    const QByteArray tempName = FolderHandle::nativeName(ProgramFiles::temporaryFor(path.mid(slash + 1)));
    // The settings folder held: the temporary is made, filled and renamed
    // in the one folder, whatever is put at its path meanwhile.
    const std::unique_ptr<FolderHandle> folder =
        fs.openFolder(slash < 0 ? QStringLiteral(".") : FileSystem::folderPath(path.left(slash)));
    if (!folder) {
        return WriteStatus::OpenFailed;
    }
    // A link, a FIFO or a folder at the name is the user's, not a setting.
    const FolderHandle::EntryKind stored = folder->entryKind(name);
    if (stored != FolderHandle::EntryKind::Absent && stored != FolderHandle::EntryKind::File) {
        return WriteStatus::OpenFailed;
    }
    const QByteArray bytes = TextCodec::toLocal(text) + "\r\n";
    // A file that already holds exactly these bytes is left as it is: the
    // same setting saved again (the creator at every creation, the folder
    // when its box is confirmed unchanged) changes nothing on disk and waits
    // for no flush. A temporary a crash left beside it is still taken over
    // and put away by a write as usual.
    if (stored == FolderHandle::EntryKind::File &&
        folder->entryKind(tempName) == FolderHandle::EntryKind::Absent) {
        const std::unique_ptr<FileHandle> current = folder->openFile(name, FileSystem::OpenMode::Read);
        bool read = false;
        if (current && current->read(bytes.size() + 1, &read) == bytes && read) {
            return WriteStatus::Ok;
        }
    }
    // Written to a fresh file beside it and renamed over it, so a crash or a
    // full disk leaves the old line or the new one, never an empty file. A
    // temporary left by a crashed write of this user's is removed once
    // nobody holds it; another user's file at that name is none of this
    // user's settings, and stays.
    std::unique_ptr<FileHandle> file = folder->openFile(tempName, FileSystem::OpenMode::WriteOwnExclusive);
    if (!file) {
        return WriteStatus::OpenFailed;
    }
    // Closed before it goes, as some FUSE mounts refuse to remove an open
    // file; and only while nobody holds it, as a write waiting for this one
    // may have made its own as soon as this one was closed.
    const auto dropTemporary = [&](WriteStatus status) {
        file.reset();
        folder->removeUnheldFile(tempName);
        return status;
    };
    if (!file->write(bytes) || !file->sync()) {
        return dropTemporary(WriteStatus::WriteFailed);
    }
    // Renamed while still held, as the description file is, where the file
    // system renames an open file. An old file that may not be taken away
    // (immutable) gets no second try.
    if (!folder->renamesOpenFiles()) {
        file->close();
    }
    FolderHandle::ReplaceFailure why = FolderHandle::ReplaceFailure::Error;
    if (!folder->replaceFile(tempName, name, &why) &&
        (why == FolderHandle::ReplaceFailure::TargetKept ||
         (file->close(), !folder->replaceFile(tempName, name, &why)))) {
        return dropTemporary(stored == FolderHandle::EntryKind::File ? WriteStatus::ReplaceFailed
                                                                     : WriteStatus::WriteFailed);
    }
    file->close();
    return WriteStatus::Ok;
}
