/*
 * Plays an XEmbed system tray on its own X connection. manage() maps a small override-redirect
 * window at a fixed place, takes the per-screen tray selection with it and announces it with a
 * MANAGER message on the root window. waitForDock then drains events until a dock request arrives,
 * reparents the requested icon into the tray window, tells it it is embedded, and waits for it to
 * become viewable. click and otherViewableWindows, used afterwards, depend on that fixed tray
 * position and on the tray window's id.
 */
#include "StandInXembedTray.h"

#include "ProgramRunner.h"

#include <QByteArray>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tx::test {

namespace {

// The tray window sits at (200, 200) and is 22 pixels square; click() adds its offsets to this
// corner.
constexpr int kTrayX = 200;
constexpr int kTrayY = 200;
constexpr int kIconSize = 22;
constexpr long kRequestDock = 0;     // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kEmbeddedNotify = 0;  // XEMBED_EMBEDDED_NOTIFY

// A 32-bit client message of that type about `window`, sent to `to`.
void sendClientMessage(Display* display, Window to, Window window, const char* type, long data1,
                       long data2, long data3, long eventMask) {
    // The event is zero-filled, so fields not set below are zero.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    // The data slots are laid out as timestamp, then opcode, then two arguments.
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = data1;
    event.xclient.data.l[2] = data2;
    event.xclient.data.l[3] = data3;
    // The event mask picks which clients on the target window receive it. XSync flushes, so the
    // message has reached the server before the call returns.
    XSendEvent(display, to, False, eventMask, &event);
    XSync(display, False);
}

}  // namespace

// XOpenDisplay(nullptr) uses the DISPLAY environment variable and returns null on failure, which
// open() and manage() check.
StandInXembedTray::StandInXembedTray() : display_(XOpenDisplay(nullptr)) {}

StandInXembedTray::~StandInXembedTray() {
    if (display_) {
        XDestroyWindow(display_, tray_);
        XCloseDisplay(display_);
    }
}

bool StandInXembedTray::manage() {
    if (!display_) {
        return false;
    }
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from moving the window, so its position stays the
    // one click() computes from.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    tray_ =
        XCreateWindow(display_, root, kTrayX, kTrayY, kIconSize, kIconSize, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display_, tray_);

    // The selection name carries the screen number; for screen 0 it is "_NET_SYSTEM_TRAY_S0".
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    const Atom selection = XInternAtom(display_, name.constData(), False);
    XSetSelectionOwner(display_, selection, tray_, CurrentTime);
    // Reading the owner back confirms the selection was really taken before anything is announced.
    if (XGetSelectionOwner(display_, selection) != tray_) {
        return false;
    }
    // A MANAGER message on the root window, with StructureNotifyMask, carries the selection atom
    // and the tray window to clients waiting for a tray.
    sendClientMessage(display_, root, root, "MANAGER", static_cast<long>(selection),
                      static_cast<long>(tray_), 0, StructureNotifyMask);
    return true;
}

bool StandInXembedTray::waitForDock(std::chrono::milliseconds timeout) {
    // Each phase gets the full timeout, so a dock can take up to twice the given time.
    return pumpUntil([this] { return takeDockRequest(); }, timeout) &&
           pumpUntil([this] { return viewable(icon_); }, timeout);
}

bool StandInXembedTray::viewable(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

int StandInXembedTray::otherViewableWindows() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int viewableCount = 0;
    // Only the root window's direct children are counted, excluding the tray, so a menu opening as
    // a new top-level window raises the count by one.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            viewableCount += children[i] != tray_ && viewable(children[i]) ? 1 : 0;
        }
        XFree(children);
    }
    return viewableCount;
}

bool StandInXembedTray::takeDockRequest() {
    const Atom opcode = XInternAtom(display_, "_NET_SYSTEM_TRAY_OPCODE", False);
    // Queued events are drained, and any that are not a dock request are dropped. It stops at the
    // first request and leaves later events queued.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == opcode &&
            event.xclient.data.l[1] == kRequestDock) {
            embed(static_cast<unsigned long>(event.xclient.data.l[2]));
            return true;
        }
    }
    return false;
}

void StandInXembedTray::embed(unsigned long icon) {
    icon_ = icon;
    // The icon is placed at (0, 0) inside the tray and sized to kIconSize, so click offsets from 0
    // to 21 land on it.
    XReparentWindow(display_, icon_, tray_, 0, 0);
    XResizeWindow(display_, icon_, kIconSize, kIconSize);
    // The icon maps itself once it is told it is embedded.
    sendClientMessage(display_, icon_, icon_, "_XEMBED", kEmbeddedNotify, 0,
                      static_cast<long>(tray_), NoEventMask);
}

void StandInXembedTray::click(unsigned button, int x, int y) {
    // Coordinates are absolute on the screen; for example click(1, 3, 3) moves to (203, 203)
    // before pressing.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), kTrayX + x, kTrayY + y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

}  // namespace tx::test
