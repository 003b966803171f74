#pragma once

#include <QByteArray>
#include <QByteArrayView>

// An open file of the platform file system. Destroying it closes the file and
// releases any lock taken when it was opened.
class FileHandle
{
public:
    virtual ~FileHandle();

    // The rest of the file from the current position; ok is false on a read error.
    virtual QByteArray readAll(bool* ok = nullptr) = 0;
    // Writes all of data; false when not all of it could be written.
    virtual bool write(QByteArrayView data) = 0;
    // Flushes what was written to the storage device.
    virtual bool sync() = 0;
    // Closes the file; false when the close reported an error.
    virtual bool close() = 0;
};
