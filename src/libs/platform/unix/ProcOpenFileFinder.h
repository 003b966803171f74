#pragma once

#include <platform/OpenFileFinder.h>

#include <QByteArray>

// Reads /proc in one pass: a process has the file when one of its
// descriptors (/proc/PID/fd/N, looked at with stat, never opened) is that
// file, or when an argument of /proc/PID/cmdline names it. Processes that
// ended meanwhile or may not be read are skipped; this process is never
// counted.
class ProcOpenFileFinder : public OpenFileFinder
{
public:
    bool isOpenByAProcess(const FolderHandle::Identity& file, const QString& path) override;

    // The local path an argument names: itself, or the path of a file URL
    // ("file:///a/b", "file://localhost/a/b", percent-encoded); empty for any
    // other URL.
    static QByteArray argumentPath(const QByteArray& argument);
};
