#pragma once

#include <cstdint>

namespace tx::service {

// keybd_event's flags, as the host actions pass them.
inline constexpr uint32_t kKeyEventExtendedKey = 0x1;
inline constexpr uint32_t kKeyEventKeyUp = 0x2;

// One synthetic keyboard event on the desktop's input stream, in the terms of
// keybd_event: a Windows virtual key, a scan code, the flags above and the
// extra information word. Each backend turns the virtual key into its own key
// through its own table; keys it cannot express are dropped silently, as a
// desktop ignores keys it has no use for.
class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    virtual void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                            uintptr_t extraInfo) = 0;
};

}  // namespace tx::service
