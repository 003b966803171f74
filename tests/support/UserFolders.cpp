/*
 * Saves both variables before redirecting them; of the two folders, only home is created.
 */
#include "UserFolders.h"

UserFolders::UserFolders()
    : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
      m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    m_dir.makeDir(QStringLiteral("home"));
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config().toLocal8Bit());
}

UserFolders::~UserFolders()
{
    qputenv("HOME", m_home);
    // Unset and empty variables both read as an empty array; the flag tells which to put back.
    if (m_hadConfig) {
        qputenv("XDG_CONFIG_HOME", m_config);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}
