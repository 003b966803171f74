#pragma once

// The program's connection to the window system, which holds its windows.
// The window system takes them off the screen when the connection ends: at
// the latest when the process has ended, after every thread of it. A thread
// stuck in the kernel on a share that stopped answering holds that end up,
// and a connection left open keeps the windows on screen, unpainted, until
// the share answers.
class DisplayConnection
{
public:
    virtual ~DisplayConnection();
    // Ends the connection now, so the windows go at once, whatever the end
    // of the process still waits for. native is the connection as the
    // widget toolkit hands it out (on X11 the xcb connection); null where
    // there is none to end (the offscreen platform, Wayland), which asks for
    // nothing. Nothing may go through the connection afterwards: the
    // program ends right after.
    virtual void endNow(void* native) = 0;
};
