#pragma once

#include <QString>

// The desktop's "open" operation on a document: the application associated
// with its type is started with it, without waiting for it.
class DocumentOpener
{
public:
    enum class Result
    {
        Started,
        FileNotFound,  // no regular file at the path, in a folder that exists
        NoAssociation, // no application opens documents of its type
        Failed,        // anything else: a missing folder, a failed start
    };

    virtual ~DocumentOpener();
    virtual Result openDocument(const QString& path) = 0;
};
