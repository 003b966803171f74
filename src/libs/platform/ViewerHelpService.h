#pragma once

#include <platform/HelpService.h>

// Starts the program's own help viewer, detached.
class ViewerHelpService : public HelpService
{
public:
    explicit ViewerHelpService(const QString& viewer);
    void showHelp(const QString& helpFile, int context) override;

private:
    QString m_viewer;
};
