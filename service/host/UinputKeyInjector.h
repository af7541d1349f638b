#pragma once

#include "service/host/KeyInjector.h"

#include <memory>

struct libevdev_uinput;

namespace tx::service {

// Synthetic keys from a virtual keyboard made through uinput: works under
// Wayland and on the console as well as under X. The keyboard is created
// once, declaring every key of the table, and reused for every event; it goes
// away with this object.
class UinputKeyInjector : public KeyInjector {
public:
    // Null when /dev/uinput cannot be opened (or the device not created).
    static std::unique_ptr<UinputKeyInjector> create();
    ~UinputKeyInjector() override;
    UinputKeyInjector(const UinputKeyInjector&) = delete;
    UinputKeyInjector& operator=(const UinputKeyInjector&) = delete;

    void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                    uintptr_t extraInfo) override;

private:
    explicit UinputKeyInjector(libevdev_uinput* device) : device_(device) {}

    libevdev_uinput* device_;
};

}  // namespace tx::service
