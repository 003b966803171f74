#pragma once

#include <QByteArray>
#include <QByteArrayView>

// An open file of the platform file system. Destroying it closes the file and
// releases any lock taken when it was opened.
class FileHandle
{
public:
    virtual ~FileHandle();

    // The rest of the file from the current position, up to maxBytes and
    // never further; ok is false on a read error. A reader of a file others
    // write asks for one byte more than its format can hold: a full answer
    // is a damaged file, told without reading what else it holds.
    virtual QByteArray read(qint64 maxBytes, bool* ok = nullptr) = 0;
    // Writes all of data; false when not all of it could be written.
    virtual bool write(QByteArrayView data) = 0;
    // Flushes what was written to the storage device.
    virtual bool sync() = 0;
    // Closes the file; false when the close reported an error.
    virtual bool close() = 0;
};
