#include <core/AppState.h>

#include <platform/FileSystem.h>

#include <QCoreApplication>

namespace {
QString s_programFolder;
QString s_configFolder;
QString s_projectsFolder;
} // namespace

QString AppState::applicationTitle()
{
    return QStringLiteral("Ardenta");
}

QString AppState::versionText()
{
    return QStringLiteral("Версия %1.%2.%3")
        .arg(ARDENTA_VERSION_MAJOR)
        .arg(ARDENTA_VERSION_MINOR)
        .arg(ARDENTA_VERSION_PATCH);
}

QString AppState::programFolder()
{
    if (s_programFolder.isEmpty()) {
        return QCoreApplication::applicationDirPath();
    }
    return s_programFolder;
}

void AppState::setProgramFolder(const QString& folder)
{
    s_programFolder = folder;
}

QString AppState::ConfigFolder()
{
    return s_configFolder;
}

void AppState::setConfigFolder(const QString& folder)
{
    s_configFolder = folder;
}

QString AppState::ProjectsFolder()
{
    return s_projectsFolder;
}

void AppState::setProjectsFolder(const QString& folder)
{
    s_projectsFolder = folder;
}

QString AppState::resolvedFromProgramFolder(const QString& path)
{
    if (path.isEmpty() || FileSystem::isAbsolute(path)) {
        return path;
    }
    return FileSystem::join(programFolder(), path);
}

void AppState::resetToDefaults()
{
    s_configFolder = FileSystem::join(programFolder(), QStringLiteral("Config"));
    s_projectsFolder = FileSystem::join(programFolder(), QStringLiteral("Projects"));
}
