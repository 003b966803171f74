#pragma once

#include <platform/WindowFinder.h>

#include <QStringList>

// Reads the X11 window list; answers false where no X display is reachable
// (a Wayland session without Xwayland, or no DISPLAY at all).
class X11WindowFinder : public WindowFinder
{
public:
    bool spreadsheetWindowExists() override;

    // The WM_CLASS class names of spreadsheet main windows: Excel's,
    // LibreOffice Calc's and Gnumeric's. LibreOffice's dialogs ("Soffice")
    // and its other modules are not among them.
    static const QStringList& spreadsheetClasses();
};
