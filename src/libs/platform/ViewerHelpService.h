#pragma once

#include <platform/HelpService.h>

// Starts the program's own help viewer, ardenta-help, from the program folder.
class ViewerHelpService : public HelpService
{
public:
    void showHelp(const QString& helpFile, int context) override;

    static QString viewerPath();
};
