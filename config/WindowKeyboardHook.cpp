#include "config/WindowKeyboardHook.h"

#include "config/controls/ControlMessages.h"
#include "config/keys/KeyEvents.h"
#include "platform/MessageReceiver.h"

#include <QApplication>
#include <QKeyEvent>
#include <cstdlib>

// The XKB header names a field "explicit", a keyword of C++.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace tx::config {

namespace {

// Qt on X11 tells the X server's auto-repeat (a release and a press) from a
// real release only when the press has already been read, which often it
// has not: a held key would record as many presses and releases. Asked to,
// the server repeats a held key as presses alone, for this program's
// connection only. Returns whether it did so before; nothing happens
// without an X11 connection (Wayland: Qt marks its repeats itself).
bool serverRepeatsAsPresses(bool on) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return false;
    }
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The reply holds the flags as they were asked for; a first request
    // that changes nothing tells the state before.
    auto flags = [&](uint32_t change, uint32_t value) {
        xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, change, value, 0, 0, 0),
            nullptr);
        const bool set = reply && (reply->value & flag);
        std::free(reply);
        return set;
    };
    const bool before = flags(0, 0);
    if (before != on) {
        flags(flag, on ? flag : 0);
    }
    return before;
}

}  // namespace

WindowKeyboardHook::~WindowKeyboardHook() {
    removeHook();
}

std::unique_ptr<KeyboardHook> WindowKeyboardHook::create() {
    return std::make_unique<WindowKeyboardHook>();
}

void WindowKeyboardHook::installHook(QWidget* window) {
    window_ = window;
}

void WindowKeyboardHook::enableHook(bool enable) {
    enable = enable && window_ && qApp;
    if (enable == filtering_) {
        return;
    }
    // The application filter sees a key before the focused control does;
    // it is there only while a recording runs.
    if (enable) {
        qApp->installEventFilter(this);
        repeatsAsPressesBefore_ = serverRepeatsAsPresses(true);
    } else if (qApp) {
        qApp->removeEventFilter(this);
        serverRepeatsAsPresses(repeatsAsPressesBefore_);
    }
    filtering_ = enable;
}

void WindowKeyboardHook::removeHook() {
    enableHook(false);
    window_ = nullptr;
}

int WindowKeyboardHook::lowLevelFlags(const QKeyEvent& event) {
    const keys::KeyStroke stroke = keys::KeyEvents::stroke(event);
    const int extended = (stroke.flags & keys::KeyEvents::kExtended) ? kExtendedFlag : 0;
    return (event.type() == QEvent::KeyRelease ? kReleaseFlag : 0) | extended;
}

bool WindowKeyboardHook::isOurs(QObject* watched) const {
    if (!window_ || !watched->isWidgetType()) {
        return false;
    }
    for (QObject* o = watched; o; o = o->parent()) {
        if (o == window_) {
            return true;
        }
    }
    return false;
}

bool WindowKeyboardHook::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride) {
        return false;
    }
    if (!isOurs(watched)) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as the control's own key, so no shortcut fires; the press
        // itself follows.
        event->accept();
        return true;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (type == QEvent::KeyRelease && key.isAutoRepeat()) {
        return true;
    }
    // A key without a virtual key (unknown to the table) is swallowed
    // unreported: there is nothing to record for it.
    if (const int vk = keys::KeyEvents::virtualKey(key)) {
        platform::postMessage(window_, controls::msg::kHookKey, vk, lowLevelFlags(key));
    }
    return true;
}

}  // namespace tx::config
