/*
 * Creates and changes an X11 window over a caller's connection, for tests that watch windows from
 * another client. Each operation sends its request and then calls sync, so the change is in place
 * on the server when the method returns. The connection is borrowed: it must outlive the object,
 * whose destructor still sends requests on it.
 */
#include "XcbTestWindow.h"

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The zero is only_if_exists: the server makes the atom when it has none of that name.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

XcbTestWindow::XcbTestWindow(xcb_connection_t* connection, xcb_window_t parent)
    : m_connection(connection), m_window(xcb_generate_id(connection))
{
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, parent, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    sync(m_connection);
}

XcbTestWindow::~XcbTestWindow()
{
    destroy();
}

void XcbTestWindow::setWmClass(const QByteArray& value)
{
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.constData());
    sync(m_connection);
}

void XcbTestWindow::setWmClass(const QByteArray& instance, const QByteArray& windowClass)
{
    // Both strings end in a NUL, the last one too: "a" and "B" give the four bytes a, NUL, B, NUL.
    setWmClass(instance + '\0' + windowClass + '\0');
}

void XcbTestWindow::setWmState(quint32 state)
{
    const xcb_atom_t wmState = internAtom(m_connection, "WM_STATE");
    // The property holds two 32-bit items, the state and the icon window, and has WM_STATE as its
    // type as well as its name.
    const uint32_t values[2] = {state, XCB_WINDOW_NONE};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, wmState, wmState, 32, 2, values);
    sync(m_connection);
}

void XcbTestWindow::map()
{
    xcb_map_window(m_connection, m_window);
    sync(m_connection);
}

void XcbTestWindow::unmap()
{
    xcb_unmap_window(m_connection, m_window);
    sync(m_connection);
}

void XcbTestWindow::destroy()
{
    // The destructor calls this again after an explicit destroy, and a second request would name a
    // window that is gone.
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    xcb_destroy_window(m_connection, m_window);
    sync(m_connection);
}

void XcbTestWindow::setWindowList(xcb_connection_t* connection, xcb_window_t window, const char* property,
                                  const QList<xcb_window_t>& values)
{
    const xcb_atom_t atom = internAtom(connection, property);
    if (values.isEmpty()) {
        xcb_delete_property(connection, window, atom);
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_WINDOW, 32,
                            static_cast<uint32_t>(values.size()), values.constData());
    }
    sync(connection);
}

void XcbTestWindow::sync(xcb_connection_t* connection)
{
    // The server handles a connection's requests in order, so once this reply arrives the earlier
    // ones are done. The reply itself is not used, only freed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
