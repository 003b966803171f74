#pragma once

#include <platform/ProgramLauncher.h>

#include <QList>
#include <QMap>
#include <QPair>

// Programs "on PATH" are the names given to addProgram; starts are recorded
// and answered with startResult.
class RecordingLauncher : public ProgramLauncher
{
public:
    void addProgram(const QString& name, const QString& path) { m_programs.insert(name, path); }

    QString findExecutable(const QString& name) override
    {
        lookedUp.append(name);
        return m_programs.value(name);
    }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return startResult;
    }

    bool startResult = true;
    QStringList lookedUp;
    QList<QPair<QString, QStringList>> started;

private:
    QMap<QString, QString> m_programs;
};
