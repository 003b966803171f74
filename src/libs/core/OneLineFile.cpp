#include <core/OneLineFile.h>
#include <core/ProgramFiles.h>

#include <platform/FileHandle.h>
#include <platform/FileSystem.h>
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
    // A link, a FIFO or a folder at the name is the user's, not a setting.
    if (!fs.isReplaceable(path)) {
        return WriteStatus::OpenFailed;
    }
    const QByteArray bytes = TextCodec::toLocal(text) + "\r\n";
    const QString temp = ProgramFiles::temporaryFor(path);
    // A file that already holds exactly these bytes is left as it is: the
    // same setting saved again (the creator at every creation, the folder
    // when its box is confirmed unchanged) changes nothing on disk and waits
    // for no flush. A temporary a crash left beside it is still taken over
    // and put away by a write as usual.
    QByteArray held;
    if (!fs.entryExists(temp) && readBytes(path, &held, bytes.size()) == ReadStatus::Ok && held == bytes) {
        return WriteStatus::Ok;
    }
    // Written to a fresh file beside it and renamed over it, so a crash or a
    // full disk leaves the old line or the new one, never an empty file. A
    // temporary left by a crashed write (perhaps another user's, that we
    // may not write) is removed once nobody holds it.
    std::unique_ptr<FileHandle> file = fs.open(temp, FileSystem::OpenMode::WriteExclusive);
    if (!file) {
        return WriteStatus::OpenFailed;
    }
    // Closed before it goes, as some FUSE mounts refuse to remove an open
    // file; and only while nobody holds it, as a write waiting for this one
    // may have made its own as soon as this one was closed.
    const auto dropTemporary = [&] {
        file.reset();
        fs.removeUnheldFile(temp);
        return WriteStatus::WriteFailed;
    };
    if (!file->write(bytes) || !file->sync()) {
        return dropTemporary();
    }
    // Renamed while still held, as the description file is, where the file
    // system renames an open file.
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!fs.renamesOpenFiles(folder)) {
        file->close();
    }
    if (!fs.replaceFile(temp, path) && (file->close(), !fs.replaceFile(temp, path))) {
        return dropTemporary();
    }
    file->close();
    return WriteStatus::Ok;
}
