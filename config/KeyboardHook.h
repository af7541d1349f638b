#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace tx::config {

// The keyboard hook's three entry points: installed on the main window,
// enabled only while a macro is recorded (it then delivers the window's own
// key transitions as message 0x8D2), removed when the window goes away.
class KeyboardHook {
public:
    virtual ~KeyboardHook() = default;
    virtual void installHook(QWidget* window) = 0;
    virtual void enableHook(bool enable) = 0;
    virtual void removeHook() = 0;

    // Makes the window's hook (the window's environment names one);
    // without one the main window skips every hook call.
    using Factory = std::function<std::unique_ptr<KeyboardHook>()>;
};

}  // namespace tx::config
