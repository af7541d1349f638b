/*
 * Starts and cancels a window drag that the window system carries out. On X11 it sends the window
 * manager a _NET_WM_MOVERESIZE client message built from the pressed point. Without an X11
 * connection, startMove falls back to QWindow::startSystemMove and cancelMove does nothing.
 * windowSystem hands both functions to SystemMove as plain function pointers.
 */
#include "config/controls/SystemMove.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QPoint>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace tx::controls {

namespace {

constexpr uint32_t kMoveResizeMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr uint32_t kMoveResizeCancel = 11;  // _NET_WM_MOVERESIZE_CANCEL

// Interns the atom with a blocking round trip. A failed reply gives XCB_ATOM_NONE, which
// sendMoveResize treats as failure. The reply is freed with std::free, as xcb replies require.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_connection_t* x11Connection() {
    // Null when there is no application or the platform is not X11, which sends startMove to the
    // Qt fallback.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// _NET_WM_MOVERESIZE to the root window. The point is where the drag began,
// so the spot pressed stays under the pointer however far it has moved since.
bool sendMoveResize(xcb_connection_t* connection, QWindow& window, uint32_t action,
                    const QPoint& at) {
    const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (moveResize == XCB_ATOM_NONE || !screen) {
        return false;
    }
    // Logical pixels are scaled to device pixels: a point (10, 5) at ratio 2 is sent as (20, 10).
    const QPoint device = at * window.devicePixelRatio();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window.winId());
    event.type = moveResize;
    event.data.data32[0] = uint32_t(device.x());
    event.data.data32[1] = uint32_t(device.y());
    event.data.data32[2] = action;
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1;  // source: a normal application
    if (action != kMoveResizeCancel) {
        // The window manager grabs the pointer itself.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    }
    // The message goes to the root window with the substructure masks so that the window manager,
    // which listens there, receives it.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Flushed so the request leaves at once instead of waiting in xcb's output buffer.
    xcb_flush(connection);
    return true;
}

bool startMove(QWindow& window, const QPoint& pressedAt) {
    if (xcb_connection_t* connection = x11Connection()) {
        return sendMoveResize(connection, window, kMoveResizeMove, pressedAt);
    }
    // Returns false when the platform cannot move windows this way.
    return window.startSystemMove();
}

void cancelMove(QWindow& window) {
    if (xcb_connection_t* connection = x11Connection()) {
        sendMoveResize(connection, window, kMoveResizeCancel, {});
    }
}

}  // namespace

SystemMove SystemMove::windowSystem() {
    return {&startMove, &cancelMove};
}

}  // namespace tx::controls
