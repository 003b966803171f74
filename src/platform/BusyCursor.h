#pragma once

// The application-wide "working" pointer shown over every window.
class BusyCursor
{
public:
    static void set();
    static void restore();
};
