/*
 * Declares a file handle that owns its descriptor until close or the destructor, whichever comes
 * first.
 */
#pragma once

#include <platform/FileHandle.h>

// A file descriptor, optionally held with flock(LOCK_EX).
class UnixFileHandle : public FileHandle
{
public:
    explicit UnixFileHandle(int fd);
    ~UnixFileHandle() override;

    QByteArray read(qint64 maxBytes, bool* ok = nullptr) override;
    bool write(QByteArrayView data) override;
    bool sync() override;
    bool close() override;

private:
    // Negative once closed.
    int m_fd;
};
