#include <platform/FolderHandle.h>

#include <QFile>

FolderHandle::~FolderHandle() = default;

QString FolderHandle::displayName(const QByteArray& name)
{
    return QString::fromUtf8(name);
}

QByteArray FolderHandle::nativeName(const QString& name)
{
    return QFile::encodeName(name);
}

FolderHandle::ChangeNotice FolderHandle::changeNotice()
{
    return ChangeNotice::Stamp;
}
