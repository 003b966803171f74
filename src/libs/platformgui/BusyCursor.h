#pragma once

// The application-wide "working" pointer shown over every window.
class BusyCursor
{
public:
    static void set();
    // As set, shown on the screen at once, for a wait that blocks the event loop.
    static void setForWait();
    static void restore();
};
