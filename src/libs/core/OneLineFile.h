#pragma once

#include <core/DescriptionFile.h>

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
        TooLong,    // longer than its line can be: damaged, read no further
        Empty,      // the file holds no byte at all
        Ok,
    };
    enum class WriteStatus
    {
        OpenFailed,
        WriteFailed,
        // Written, but the old file could not be replaced (an immutable
        // one): the old line stays.
        ReplaceFailed,
        Ok,
    };

    enum class Encoding
    {
        Local,
        // The local encoding where the line is valid in it, else
        // Windows-1251: LastCreator, which the Windows program writes in its
        // code page.
        LocalOrAnsi,
    };

    // The longest lines the settings hold. A path: four times the longest
    // path Linux takes (PATH_MAX, 4096 bytes), room for any folder a user
    // can name. A creator: a field of the description file, 32767
    // Windows-1251 characters, each at most three bytes in UTF-8.
    static constexpr qint64 MaxPathLine = 4 * 4096;
    static constexpr qint64 MaxCreatorLine = 3 * qint64(DescriptionFile::MaxFieldLength);

    // The line ends at the first CR or LF: files edited on Linux end their
    // line with LF alone. A file longer than maxLine bytes and a CR LF is
    // TooLong, and no more of it is read.
    static ReadStatus read(const QString& path, QString* line, qint64 maxLine,
                           Encoding encoding = Encoding::Local);
    // The first line of a file's bytes, decoded; read without the file.
    static QString parse(const QByteArray& bytes, Encoding encoding = Encoding::Local);
    // Replaces the file whole by one holding text + CR LF: written to
    // path + ".tmp", a fresh file, flushed, renamed over path. OpenFailed,
    // with nothing written, when path is a link or a special file or the
    // temporary cannot be made: something other than this user's own
    // regular file is at its name (another user's file, a link, a folder),
    // or a file of this user's that another write holds. WriteFailed and
    // ReplaceFailed leave the old file as it was. A file that holds exactly
    // those bytes already, with no temporary beside it, is not touched.
    static WriteStatus write(const QString& path, const QString& text);

private:
    // The whole file when it holds at most maxBytes; Ok with no bytes for
    // an empty one.
    static ReadStatus readBytes(const QString& path, QByteArray* bytes, qint64 maxBytes);
};
