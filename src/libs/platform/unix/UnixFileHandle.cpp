/*
 * Wraps one descriptor with whole-buffer reads and writes that carry on after short transfers and
 * interrupted calls.
 */
#include <platform/unix/UnixFileHandle.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

UnixFileHandle::UnixFileHandle(int fd) : m_fd(fd) {}

UnixFileHandle::~UnixFileHandle()
{
    // The result is lost here; a caller who must know whether closing failed calls close first.
    close();
}

QByteArray UnixFileHandle::read(qint64 maxBytes, bool* ok)
{
    QByteArray result;
    char buffer[16384];
    qint64 left = maxBytes;
    while (left > 0) {
        const ssize_t n = ::read(m_fd, buffer, size_t(std::min<qint64>(left, qint64(sizeof buffer))));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            if (ok) {
                *ok = false;
            }
            // The bytes read before the error are returned too; only ok tells them from a short
            // file.
            return result;
        }
        // The end of the file before maxBytes is a success.
        if (n == 0) {
            break;
        }
        result.append(buffer, n);
        left -= n;
    }
    if (ok) {
        *ok = true;
    }
    return result;
}

bool UnixFileHandle::write(QByteArrayView data)
{
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool UnixFileHandle::sync()
{
    return ::fsync(m_fd) == 0;
}

bool UnixFileHandle::close()
{
    if (m_fd < 0) {
        return true;
    }
    // Closing the descriptor also releases its flock.
    const int rc = ::close(m_fd);
    // Forgotten even when close fails: Linux has released the number by then, and a second close
    // could hit another file's descriptor.
    m_fd = -1;
    return rc == 0;
}
