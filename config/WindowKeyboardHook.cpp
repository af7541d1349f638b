#include "config/WindowKeyboardHook.h"

#include "config/macro/KeyEvents.h"
#include "config/skin/ControlMessages.h"
#include "platform/MessageReceiver.h"

#include <QApplication>
#include <QKeyEvent>

namespace tx::config {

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
    } else if (qApp) {
        qApp->removeEventFilter(this);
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
        platform::postMessage(window_, skin::msg::kHookKey, vk, lowLevelFlags(key));
    }
    return true;
}

}  // namespace tx::config
