#pragma once

#include <QString>
#include <QStringList>

// Starts other programs: always with an argument list, never through a shell,
// and never waiting for them.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher();
    // The full path of a program found on PATH, or empty text.
    virtual QString findExecutable(const QString& name) = 0;
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};
