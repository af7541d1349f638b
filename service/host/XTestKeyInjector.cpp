/*
 * Injects key presses and releases through XTest on a private display connection. create() keeps
 * the injector only when the server has the extension. Each event becomes a keysym, then a keycode
 * in the keymap as it stands after any announced change.
 */
#include "service/host/XTestKeyInjector.h"

#include "service/host/XKeysymTable.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tx::service {

std::unique_ptr<XTestKeyInjector> XTestKeyInjector::create() {
    auto display = XDisplayConnection::open();
    if (!display) {
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display->get(), &eventBase, &errorBase, &major, &minor)) {
        return nullptr;
    }
    return std::unique_ptr<XTestKeyInjector>(new XTestKeyInjector(std::move(display)));
}

void XTestKeyInjector::keybdEvent(uint8_t virtualKey, uint8_t, uint32_t flags, uintptr_t) {
    const unsigned long keysym = keysymForVirtualKey(virtualKey);
    // Keys with no keysym, and keysyms the current keymap has no key for (keycode 0), are dropped
    // without sending anything.
    if (keysym == NoSymbol) {
        return;
    }
    Display* display = display_->get();
    followKeymapChanges();
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        return;
    }
    const Bool press = (flags & kKeyEventKeyUp) ? False : True;
    XTestFakeKeyEvent(display, keycode, press, CurrentTime);
    // Sends the request now, without waiting for the server's answer.
    XFlush(display);
}

void XTestKeyInjector::followKeymapChanges() {
    Display* display = display_->get();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // Every other pending event is read and dropped.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        }
    }
}

}  // namespace tx::service
