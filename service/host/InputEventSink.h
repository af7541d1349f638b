#pragma once

#include <cstdint>

namespace tx::service {

// Where a virtual keyboard's events go: the uinput device, or a recording in
// tests. Events in the kernel's terms (EV_KEY and EV_SYN, code, value).
class InputEventSink {
public:
    virtual ~InputEventSink() = default;
    virtual void write(uint16_t type, uint16_t code, int32_t value) = 0;
};

}  // namespace tx::service
