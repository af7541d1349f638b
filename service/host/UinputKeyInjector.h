#pragma once

#include "service/host/InputEventSink.h"
#include "service/host/KeyInjector.h"
#include "service/host/XkbKeyLayout.h"

#include <memory>

namespace tx::service {

// Synthetic keys from a virtual keyboard made through uinput: works under
// Wayland and on the console as well as under X. The keyboard is created
// once, declaring every key of the layout, and reused for every event; it
// goes away with this object. Virtual keys become the key codes of the
// session's layout, so a chord is the shortcut the user's own keyboard
// would type.
class UinputKeyInjector : public KeyInjector {
public:
    // Null when /dev/uinput cannot be opened (or the device not created).
    static std::unique_ptr<UinputKeyInjector> create(const XkbKeyLayout& layout);
    UinputKeyInjector(std::unique_ptr<InputEventSink> sink, const XkbKeyLayout& layout)
        : sink_(std::move(sink)), layout_(layout) {}

    void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                    uintptr_t extraInfo) override;

private:
    std::unique_ptr<InputEventSink> sink_;
    XkbKeyLayout layout_;
};

}  // namespace tx::service
