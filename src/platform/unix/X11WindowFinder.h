#pragma once

#include "WindowFinder.h"

// Reads the X11 window list; answers false where no X display is reachable.
class X11WindowFinder : public WindowFinder
{
public:
    bool spreadsheetWindowExists() override;
};
