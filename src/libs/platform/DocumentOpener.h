#pragma once

#include <QString>

// The desktop's "open" operation on a document, answered with the classic
// result numbers: greater than 32 when the associated application was started,
// FileNotFound, NoAssociation, or another value of 32 or less for any other failure.
class DocumentOpener
{
public:
    enum Result : int
    {
        FileNotFound = 2,
        NoAssociation = 31,
        OtherFailure = 0,
        Started = 33,
    };

    virtual ~DocumentOpener();
    virtual int openDocument(const QString& path) = 0;
};
