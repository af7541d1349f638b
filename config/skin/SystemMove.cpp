/*
 * Supplies the window system's move operations for borderless windows. start goes through Qt's
 * startSystemMove. cancel sends an X11 _NET_WM_MOVERESIZE cancel message to the root window, and
 * does nothing when the application has no X11 connection or the atom cannot be interned.
 */
#include "config/skin/SystemMove.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace tx::skin {

namespace {

constexpr uint32_t kMoveResizeCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL

// Asks the X server for the atom's number and waits for the reply; a failed request gives
// XCB_ATOM_NONE. xcb allocates the reply with malloc, so it is released with free, and free on
// null does nothing.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void cancelX11Move(QWindow& window) {
    // qGuiApp is null before the application object exists, and the X11 interface is null on other
    // platforms, such as Wayland, so the cancel then does nothing.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return;
    }
    const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (moveResize == XCB_ATOM_NONE || !screen) {
        return;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the data five 32-bit values, as the window-manager specification lays them
    // out: the direction is third, the button fourth and the source fifth.
    event.format = 32;
    event.window = xcb_window_t(window.winId());
    event.type = moveResize;
    event.data.data32[2] = kMoveResizeCancel;
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1;  // source: a normal application
    // The message is sent to the root window with the substructure masks, which is where the
    // window manager listens for such requests.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushing sends the message now instead of leaving it in xcb's buffer until later traffic.
    xcb_flush(connection);
}

}  // namespace

SystemMove SystemMove::windowSystem() {
    return {[](QWindow& window) { return window.startSystemMove(); }, &cancelX11Move};
}

}  // namespace tx::skin
