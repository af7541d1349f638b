#pragma once

#include "service/host/KeyInjector.h"
#include "service/host/XDisplayConnection.h"

#include <memory>

namespace tx::service {

// Synthetic keys through the XTest extension of the session's X server: the
// virtual key becomes a keysym, the keysym the keycode that the server's
// current keymap gives it. The scan code, the extended flag and the extra
// information have no meaning here.
class XTestKeyInjector : public KeyInjector {
public:
    // Null when no display is reachable or it lacks XTest.
    static std::unique_ptr<XTestKeyInjector> create();

    void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                    uintptr_t extraInfo) override;

private:
    explicit XTestKeyInjector(std::unique_ptr<XDisplayConnection> display)
        : display_(std::move(display)) {}
    // Picks up keymap changes (another layout) announced since the last event.
    void followKeymapChanges();

    std::unique_ptr<XDisplayConnection> display_;
};

}  // namespace tx::service
