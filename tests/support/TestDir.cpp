/*
 * Turns relative paths into entries under one temporary folder and reads or probes them again. The
 * methods that create entries return the full path whether or not the entry was made, so a test
 * that depends on it checks with exists, isFifo or readFile. Waiting for the clock uses a probe
 * file outside the folder.
 */
#include "TestDir.h"

#include <core/DescriptionFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

bool isLater(const timespec& a, const timespec& b)
{
    // Nanoseconds count only when the seconds are equal: 5 s 0 ns is later than 4 s 900 ns.
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

} // namespace

TestDir::TestDir()
{
    QVERIFY2(m_dir.isValid(), "temporary folder could not be made");
}

QString TestDir::makeDir(const QString& relative) const
{
    const QString full = path(relative);
    QDir().mkpath(full);
    return full;
}

QString TestDir::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
    return full;
}

QByteArray TestDir::readFile(const QString& relative) const
{
    QFile file(path(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestDir::exists(const QString& relative) const
{
    // QFileInfo::exists follows links, so a dangling one is caught only by isSymLink.
    return QFileInfo::exists(path(relative)) || QFileInfo(path(relative)).isSymLink();
}

QString TestDir::makeProject(const QString& relative, const QString& creator, const QString& initiator,
                             const QString& description) const
{
    const QString folder = makeDir(relative);
    // The first field is the folder's own name: for "a/b" it is "b".
    writeFile(relative + QStringLiteral("/descr"),
              DescriptionFile::encode({QFileInfo(folder).fileName(), creator, initiator, description}));
    return folder;
}

QString TestDir::makeSpecial(const QString& relative, const QString& kind) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    if (kind == QLatin1String("fifo")) {
        ::mkfifo(QFile::encodeName(full).constData(), 0600);
    } else if (kind == QLatin1String("dangling")) {
        QFile::link(full + QStringLiteral(".target"), full);
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(full);
    }
    return full;
}

bool TestDir::isFifo(const QString& relative) const
{
    struct stat st;
    // lstat does not follow links, so a link to a fifo does not count as one.
    return ::lstat(QFile::encodeName(path(relative)).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool TestDir::waitPastModificationOf(const QString& relative) const
{
    struct stat entry;
    if (::stat(QFile::encodeName(path(relative)).constData(), &entry) != 0) {
        return false;
    }
    // A file touched now takes the clock's time. In the temporary folder
    // that holds this one, on the same file system: nothing of this folder
    // changes.
    QTemporaryFile probe(QFileInfo(m_dir.path()).absolutePath() + QStringLiteral("/clock-XXXXXX"));
    if (!probe.open()) {
        return false;
    }
    // Enough rounds for a clock of whole seconds, as on some shares.
    for (int round = 0; round < 3000; ++round) {
        struct stat touched;
        // Null times make futimens stamp the current time; fstat reads it back as the file system
        // stored it.
        if (::futimens(probe.handle(), nullptr) != 0 || ::fstat(probe.handle(), &touched) != 0) {
            return false;
        }
        // Strictly later: with an equal stamp, a change made next could leave the entry's time as
        // it was.
        if (isLater(touched.st_mtim, entry.st_mtim)) {
            return true;
        }
        QThread::msleep(1);
    }
    return false;
}
