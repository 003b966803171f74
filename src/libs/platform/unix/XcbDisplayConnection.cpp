#include <platform/unix/XcbDisplayConnection.h>

#include <xcb/xcb.h>

#include <sys/socket.h>

void XcbDisplayConnection::endNow(void* native)
{
    if (!native) {
        return;
    }
    // Shut down rather than closed or disconnected: the toolkit's event
    // reader may be waiting on the socket at this moment, and must find it
    // at its end, not a freed connection or a reused descriptor. A broken
    // connection has no descriptor, and nothing left on screen.
    const int socket = xcb_get_file_descriptor(static_cast<xcb_connection_t*>(native));
    if (socket >= 0) {
        ::shutdown(socket, SHUT_RDWR);
    }
}
