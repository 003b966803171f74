/*
 * Joins and tests paths with Qt's native separator; join() adds one even if the folder already
 * ends in it.
 */
#include "FileSystem.h"

#include <QDir>

FileSystem::~FileSystem() = default;

QChar FileSystem::separator()
{
    return QDir::separator();
}

QString FileSystem::join(const QString& folder, const QString& name)
{
    return folder + separator() + name;
}

bool FileSystem::isAbsolute(const QString& path)
{
    return path.startsWith(separator());
}

bool FileSystem::replacesInOneStep() const
{
    return true;
}
