#pragma once

#include <platform/OpenFileFinder.h>

#include <QList>
#include <QStringList>

// The other processes' open files as a test sets them: none by default. A
// file counts as open when its identity is among the open ones, or its path
// among the paths named on command lines.
class FakeOpenFileFinder : public OpenFileFinder
{
public:
    bool isOpenByAProcess(const FolderHandle::Identity& file, const QString& path) override
    {
        askedPaths.append(path);
        return (file.isKnown() && openFiles.contains(file)) || namedPaths.contains(path);
    }
    QList<FolderHandle::Identity> openFiles;
    QStringList namedPaths;
    QStringList askedPaths;
};
