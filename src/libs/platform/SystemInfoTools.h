#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The desktop's own system-information programs, for platforms whose
// registry names no such tool.
class SystemInfoTools
{
public:
    struct Tool
    {
        QString program;
        QStringList arguments;
    };

    // In order of preference: a dedicated viewer first, then the desktops'
    // own panels, then the generic ones.
    static const QList<Tool>& candidates();

    // Starts the first candidate found on PATH through Platform::launcher(),
    // without waiting for it. False when none is found or that start fails;
    // a failed start does not fall through to the next candidate.
    static bool startFirstFound();
};
