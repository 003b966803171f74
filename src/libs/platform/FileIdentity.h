#pragma once

#include <QtGlobal>

// A folder or file on its device; equal identities name the same one.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool isKnown() const { return device != 0 || inode != 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
