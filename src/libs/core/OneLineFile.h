#pragma once

#include <QByteArray>
#include <QString>

// The one-line settings files: one line of text in the local encoding, ended
// by CR LF. Reading takes the first line only.
class OneLineFile
{
public:
    enum class ReadStatus
    {
        Absent,     // no regular, visible file of that path
        OpenFailed, // present but cannot be opened
        ReadFailed, // opened, but reading it failed
        Empty,      // the file holds no byte at all
        Ok,
    };
    enum class WriteStatus
    {
        OpenFailed,
        WriteFailed,
        Ok,
    };

    // The line ends at the first CR or LF: files edited on Linux end their
    // line with LF alone.
    static ReadStatus read(const QString& path, QString* line);
    // The first line of a file's bytes, decoded; read without the file.
    static QString parse(const QByteArray& bytes);
    // Replaces the file whole by one holding text + CR LF: written to
    // path + ".tmp", flushed, renamed over path. OpenFailed, with nothing
    // written, when path is a link or a special file or the temporary cannot
    // be made; WriteFailed leaves the old file as it was. A file that holds
    // exactly those bytes already, with no temporary beside it, is not touched.
    static WriteStatus write(const QString& path, const QString& text);

private:
    // The whole file; Ok with no bytes for an empty one.
    static ReadStatus readBytes(const QString& path, QByteArray* bytes);
};
