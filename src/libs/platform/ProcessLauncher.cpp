/*
 * Passes both calls straight to Qt, which searches PATH and starts the program without a shell.
 */
#include <platform/ProcessLauncher.h>

#include <QProcess>
#include <QStandardPaths>

QString ProcessLauncher::findExecutable(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

bool ProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
