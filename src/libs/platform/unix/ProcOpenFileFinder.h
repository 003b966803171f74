#pragma once

#include <platform/OpenFileFinder.h>

#include <QByteArray>

// Reads /proc in one pass: a process has the file when one of its
// descriptors (/proc/PID/fd/N, looked at with stat, never opened) is that
// file, or when an argument of /proc/PID/cmdline names it. Only what can
// name the file is read: nothing of a kernel thread or of a process that
// has ended (neither runs a program), the descriptors only of this user's
// own processes (of another user's Linux shows the command line alone), the
// command line of every other. This process is never counted.
class ProcOpenFileFinder : public OpenFileFinder
{
public:
    // What one look read.
    struct Reads
    {
        int processes = 0;         // processes looked at
        int commandLines = 0;      // command lines read
        int descriptorFolders = 0; // descriptor folders read
    };

    bool isOpenByAProcess(const FolderHandle::Identity& file, const QString& path) override;
    bool isOpenByAProcess(const FolderHandle::Identity& file, const QString& path, Reads* reads);

    // The local path an argument names: itself, or the path of a file URL
    // ("file:///a/b", "file://localhost/a/b", percent-encoded); empty for any
    // other URL.
    static QByteArray argumentPath(const QByteArray& argument);
};
