#pragma once

#include <platform/SystemInformation.h>

#include <QList>
#include <QString>
#include <QStringList>

// The Linux desktops' system-information programs, the first one found on
// PATH started through Platform::launcher().
class DesktopSystemInformation : public SystemInformation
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

    // A failed start does not fall through to the next candidate: the user
    // is told, rather than shown some other program.
    bool startTool() override;
};
