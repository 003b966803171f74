#pragma once

#include <platform/DocumentOpener.h>

// Opens documents through GIO, the desktop's own association database.
class GioDocumentOpener : public DocumentOpener
{
public:
    Result openDocument(const QString& path) override;
};
