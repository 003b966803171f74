/*
 * Implements the launcher interface without any state of its own.
 */
#pragma once

#include <platform/ProgramLauncher.h>

class ProcessLauncher : public ProgramLauncher
{
public:
    QString findExecutable(const QString& name) override;
    bool startDetached(const QString& program, const QStringList& arguments) override;
};
