#pragma once

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

// A plain X11 window a test creates on its own connection, with the
// properties a window manager or an application would put on it. Every
// change waits until the server has carried it out, so another client sees
// it at once.
class XcbTestWindow
{
public:
    XcbTestWindow(xcb_connection_t* connection, xcb_window_t parent);
    ~XcbTestWindow();

    XcbTestWindow(const XcbTestWindow&) = delete;
    XcbTestWindow& operator=(const XcbTestWindow&) = delete;

    xcb_window_t id() const { return m_window; }

    // WM_CLASS exactly as given: normally "instance\0class\0".
    void setWmClass(const QByteArray& value);
    void setWmClass(const QByteArray& instance, const QByteArray& windowClass);
    // ICCCM WM_STATE: 0 withdrawn, 1 normal, 3 iconic.
    void setWmState(quint32 state);
    void map();
    void unmap();
    void destroy();

    // Sets a property of 32-bit values on any window (the root's
    // _NET_CLIENT_LIST, for one), or deletes it when values is empty.
    static void setWindowList(xcb_connection_t* connection, xcb_window_t window, const char* property,
                              const QList<xcb_window_t>& values);
    // Waits until the server has handled every request sent so far.
    static void sync(xcb_connection_t* connection);

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
    bool m_destroyed = false;
};
