#include <platform/unix/X11WindowFinder.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct FreeDeleter
{
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

// The reply of a request, or nullptr when the server answered with an error
// (a window destroyed meanwhile); the error is dropped.
template <typename Reply, typename Cookie>
ReplyPtr<Reply> takeReply(Reply* (*function)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                          xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPtr<Reply> reply(function(connection, cookie, &error));
    std::free(error);
    return reply;
}

// A reparenting window manager without EWMH puts one or two frame windows
// between the root and each client.
constexpr int MaxFrameDepth = 2;

// ICCCM's WM_STATE value of a minimized window.
constexpr quint32 IconicState = 3;

struct Client
{
    xcb_window_t window;
    QString windowClass;
};

class WindowList
{
public:
    explicit WindowList(xcb_connection_t* connection) : m_connection(connection)
    {
        m_clientListAtom = atom("_NET_CLIENT_LIST");
        m_wmStateAtom = atom("WM_STATE");
    }

    // The clients of one screen with their WM_CLASS class names.
    std::vector<Client> clients(xcb_window_t root)
    {
        std::vector<xcb_window_t> listed;
        if (readClientList(root, &listed)) {
            std::vector<Client> result;
            classify(listed, &result, nullptr);
            return result;
        }
        return walkTree(root);
    }

    // Mapped on screen, or minimized by the window manager: either way the
    // application's window is open.
    bool isOpen(xcb_window_t window)
    {
        const auto attributesCookie = xcb_get_window_attributes(m_connection, window);
        xcb_get_property_cookie_t stateCookie = {};
        if (m_wmStateAtom != XCB_ATOM_NONE) {
            stateCookie = xcb_get_property(m_connection, 0, window, m_wmStateAtom, m_wmStateAtom, 0, 1);
        }
        const auto attributes = takeReply(xcb_get_window_attributes_reply, m_connection, attributesCookie);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (m_wmStateAtom == XCB_ATOM_NONE) {
            return viewable;
        }
        const auto state = takeReply(xcb_get_property_reply, m_connection, stateCookie);
        if (viewable) {
            return true;
        }
        if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4) {
            return false;
        }
        quint32 value = 0;
        std::memcpy(&value, xcb_get_property_value(state.get()), sizeof value);
        return value == IconicState;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(m_connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
        const auto reply = takeReply(xcb_intern_atom_reply, m_connection, cookie);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // False when the root carries no _NET_CLIENT_LIST (no EWMH window manager).
    bool readClientList(xcb_window_t root, std::vector<xcb_window_t>* windows)
    {
        if (m_clientListAtom == XCB_ATOM_NONE) {
            return false;
        }
        const auto cookie =
            xcb_get_property(m_connection, 0, root, m_clientListAtom, XCB_ATOM_WINDOW, 0, UINT32_MAX / 4);
        const auto reply = takeReply(xcb_get_property_reply, m_connection, cookie);
        if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32) {
            return false;
        }
        const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        windows->assign(values, values + count);
        return true;
    }

    // Splits windows into those with a WM_CLASS (the clients) and the rest;
    // unclassed may be null where the rest is of no use.
    void classify(const std::vector<xcb_window_t>& windows, std::vector<Client>* classed,
                  std::vector<xcb_window_t>* unclassed)
    {
        std::vector<xcb_get_property_cookie_t> cookies;
        cookies.reserve(windows.size());
        for (const xcb_window_t window : windows) {
            cookies.push_back(
                xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024));
        }
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const auto reply = takeReply(xcb_get_property_reply, m_connection, cookies[i]);
            if (!reply) {
                continue;
            }
            if (reply->type == XCB_ATOM_NONE) {
                if (unclassed) {
                    unclassed->push_back(windows[i]);
                }
                continue;
            }
            classed->push_back({windows[i], classPart(reply.get())});
        }
    }

    // Without a window manager the root's children are the clients; under
    // one, the clients sit inside its frame windows.
    std::vector<Client> walkTree(xcb_window_t root)
    {
        std::vector<Client> result;
        std::vector<xcb_window_t> level = children({root});
        for (int depth = 0; depth <= MaxFrameDepth && !level.empty(); ++depth) {
            std::vector<xcb_window_t> frames;
            classify(level, &result, &frames);
            level = depth < MaxFrameDepth ? children(frames) : std::vector<xcb_window_t>();
        }
        return result;
    }

    std::vector<xcb_window_t> children(const std::vector<xcb_window_t>& parents)
    {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(parents.size());
        for (const xcb_window_t parent : parents) {
            cookies.push_back(xcb_query_tree(m_connection, parent));
        }
        std::vector<xcb_window_t> result;
        for (const xcb_query_tree_cookie_t cookie : cookies) {
            const auto reply = takeReply(xcb_query_tree_reply, m_connection, cookie);
            if (!reply) {
                continue;
            }
            const xcb_window_t* windows = xcb_query_tree_children(reply.get());
            result.insert(result.end(), windows, windows + xcb_query_tree_children_length(reply.get()));
        }
        return result;
    }

    // WM_CLASS holds the instance name and the class name, each ended by a NUL.
    static QString classPart(xcb_get_property_reply_t* reply)
    {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        const int length = xcb_get_property_value_length(reply);
        const void* firstEnd = std::memchr(bytes, '\0', static_cast<std::size_t>(length));
        if (!firstEnd) {
            return QString();
        }
        const char* start = static_cast<const char*>(firstEnd) + 1;
        const int remaining = length - static_cast<int>(start - bytes);
        const void* secondEnd = std::memchr(start, '\0', static_cast<std::size_t>(remaining));
        const int classLength =
            secondEnd ? static_cast<int>(static_cast<const char*>(secondEnd) - start) : remaining;
        // WM_CLASS is of type STRING, which is Latin-1.
        return QString::fromLatin1(start, classLength);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_clientListAtom = XCB_ATOM_NONE;
    xcb_atom_t m_wmStateAtom = XCB_ATOM_NONE;
};

} // namespace

const QStringList& X11WindowFinder::spreadsheetClasses()
{
    static const QStringList classes{QStringLiteral("XLMAIN"), QStringLiteral("libreoffice-calc"),
                                     QStringLiteral("Gnumeric")};
    return classes;
}

bool X11WindowFinder::spreadsheetWindowExists()
{
    // A connection of our own: Qt's may be another platform's (Wayland,
    // offscreen) or none at all.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection, xcb_disconnect);
    if (!connection || xcb_connection_has_error(connection)) {
        return false;
    }
    WindowList windows(connection);
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens)) {
        for (const Client& client : windows.clients(screens.data->root)) {
            if (spreadsheetClasses().contains(client.windowClass) && windows.isOpen(client.window)) {
                return true;
            }
        }
    }
    return false;
}
