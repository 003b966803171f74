/*
 * Converts entry names between bytes and text, and gives handles fallbacks that hold unless a
 * subclass overrides them.
 */
#include <platform/FolderHandle.h>

#include <QFile>

FolderHandle::~FolderHandle() = default;

QString FolderHandle::displayName(const QByteArray& name)
{
    // Lossy where bytes are no UTF-8: nativeName() of the result then names another entry.
    return QString::fromUtf8(name);
}

QByteArray FolderHandle::nativeName(const QString& name)
{
    return QFile::encodeName(name);
}

QStringList FolderHandle::sortedSubFolderNamesSharing(const QStringList& shown)
{
    // A handle that cannot share lists the names anew.
    Q_UNUSED(shown);
    return sortedSubFolderNames();
}

FolderHandle::ChangeNotice FolderHandle::changeNotice()
{
    return ChangeNotice::Stamp;
}
