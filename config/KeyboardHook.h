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

    using Factory = std::function<std::unique_ptr<KeyboardHook>()>;
    // The macro recorder registers its hook here; without one the main
    // window skips every hook call.
    static void setFactory(Factory factory);
    static std::unique_ptr<KeyboardHook> create();
};

}  // namespace tx::config
