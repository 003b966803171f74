#pragma once

#include <platform/DisplayConnection.h>

// The X11 connection: its socket is shut down, so the X server closes the
// client and destroys its windows at once, while the process may go on
// ending for as long as a stuck thread makes it.
class XcbDisplayConnection : public DisplayConnection
{
public:
    void endNow(void* native) override;
};
