/*
 * Answers openDocument() with OtherFailure, whatever the path.
 */
#include "GioDocumentOpener.h"

int GioDocumentOpener::openDocument(const QString& path)
{
    Q_UNUSED(path);
    return OtherFailure;
}
