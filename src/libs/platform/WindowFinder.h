#pragma once

// Looks at the desktop's top-level windows.
class WindowFinder
{
public:
    virtual ~WindowFinder();
    // True while a spreadsheet application's main window is open.
    virtual bool spreadsheetWindowExists() = 0;
};
