#pragma once

#include "service/host/InputEventSink.h"
#include "service/host/KeyInjector.h"
#include "service/host/XkbKeyLayout.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tx::service {

// Synthetic keys from a virtual keyboard made through uinput: works under
// Wayland and on the console as well as under X. The keyboard is created
// once, declaring every keyboard key, and reused for every event; it goes
// away with this object.
//
// Its key codes are key places that the compositor reads with the session's
// current layout, so a virtual key becomes the place of the key that types
// it there. The layout is asked for at every key press (and compiled again
// when it changed), so a chord follows the user switching layouts: with
// French places under a US layout, Ctrl+A would press Ctrl+Q. A release
// lifts the key its press pressed.
class UinputKeyInjector : public KeyInjector {
public:
    // The rule names of the session's current layout.
    using LayoutSource = std::function<XkbKeyLayout::Names()>;

    // Null when /dev/uinput cannot be opened (or the device not created).
    static std::unique_ptr<UinputKeyInjector> create(LayoutSource layout);
    UinputKeyInjector(std::unique_ptr<InputEventSink> sink, LayoutSource layout)
        : sink_(std::move(sink)), source_(std::move(layout)) {}

    void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                    uintptr_t extraInfo) override;

private:
    const XkbKeyLayout& currentLayout();

    std::unique_ptr<InputEventSink> sink_;
    LayoutSource source_;
    std::optional<XkbKeyLayout::Names> names_;
    XkbKeyLayout layout_ = XkbKeyLayout::us();
    std::array<uint16_t, 256> pressed_{};  // per virtual key, the key it holds down
};

}  // namespace tx::service
