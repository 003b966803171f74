/*
 * Keeps a single line of text in a file: read checks and loads the file and hands its bytes to
 * parse, which cuts and decodes the first line, while write stores a line in the form parse
 * expects.
 */
#include "OneLineFile.h"

#include "FileHandle.h"
#include "FileSystem.h"
#include "Platform.h"
#include "TextCodec.h"

OneLineFile::ReadStatus OneLineFile::read(const QString& path, QString* line)
{
    FileSystem& fs = Platform::fileSystem();
    if (!fs.isFile(path)) {
        return ReadStatus::Absent;
    }
    const std::unique_ptr<FileHandle> file = fs.open(path, FileSystem::OpenMode::Read);
    if (!file) {
        return ReadStatus::OpenFailed;
    }
    bool ok = false;
    const QByteArray bytes = file->readAll(&ok);
    // A failed read is reported as Empty too, and *line is left untouched. A file holding just a
    // line break is not Empty: it gives Ok and an empty line.
    if (!ok || bytes.isEmpty()) {
        return ReadStatus::Empty;
    }
    *line = parse(bytes);
    return ReadStatus::Ok;
}

QString OneLineFile::parse(const QByteArray& bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n') {
        ++end;
    }
    return TextCodec::fromLocal(bytes.left(end));
}

OneLineFile::WriteStatus OneLineFile::write(const QString& path, const QString& text)
{
    const std::unique_ptr<FileHandle> file = Platform::fileSystem().open(path, FileSystem::OpenMode::Write);
    if (!file) {
        return WriteStatus::OpenFailed;
    }
    // close is checked as well, so an error it reports counts as a failed write.
    if (!file->write(TextCodec::toLocal(text) + "\r\n") || !file->close()) {
        return WriteStatus::WriteFailed;
    }
    return WriteStatus::Ok;
}
