#pragma once

#include <platform/FolderHandle.h>

#include <QString>

// Looks at the other processes of this computer for one using a file: what
// sees a spreadsheet that leaves no lock file beside the workbook it has open.
class OpenFileFinder
{
public:
    virtual ~OpenFileFinder();
    // True when another process of this computer holds the file open, or was
    // started with it named among its arguments (as a path or a file URL), as
    // a spreadsheet started by Open is. file is the file's identity, unknown
    // when it is gone; path is where it is, or was, found by name. Processes
    // it may not look at are passed over.
    virtual bool isOpenByAProcess(const FolderHandle::Identity& file, const QString& path) = 0;
};
