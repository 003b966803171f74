#pragma once

#include <platform/DocumentOpener.h>

// Opens documents through GIO, the desktop's own association database.
class GioDocumentOpener : public DocumentOpener
{
public:
    int openDocument(const QString& path) override;
};
