#pragma once

#include <QString>

// The help viewer: context 1 shows the file's contents, any other number the
// topic of that context. The caller never waits for the viewer.
class HelpService
{
public:
    virtual ~HelpService();
    virtual void showHelp(const QString& helpFile, int context) = 0;
};
