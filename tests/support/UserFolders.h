#pragma once

#include "TestDir.h"

#include <QByteArray>

// A home and a configuration folder of their own for one test, so the user
// folders the program falls back on lie inside a temporary folder: HOME and
// XDG_CONFIG_HOME point into it until the object goes.
class UserFolders
{
public:
    UserFolders();
    ~UserFolders();

    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    QString home() const { return m_dir.path(QStringLiteral("home")); }
    QString config() const { return m_dir.path(QStringLiteral("config")); }

private:
    TestDir m_dir;
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};
