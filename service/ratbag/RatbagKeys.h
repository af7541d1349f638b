#pragma once

#include "common/MacroEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tx::service::ratbag {

// One event of a macro in the interface's terms: a key press or release
// (Linux key code) or a wait (milliseconds).
struct MacroStep {
    enum Type : uint32_t { KeyPress = 1, KeyRelease = 2, Wait = 3 };
    uint32_t type = 0;
    uint32_t value = 0;
    bool operator==(const MacroStep&) const = default;
};

// The mouse's keys (HID keyboard usages) and macros as the interface's
// key codes and events.
class RatbagKeys {
public:
    // The Linux key code of a keyboard usage; 0 for usages without one here.
    static uint32_t linuxKeyOfUsage(uint8_t usage);
    // The keyboard usage of a Linux key code; nothing for keys without one.
    static std::optional<uint8_t> usageOfLinuxKey(uint32_t key);
    // The key of a macro that is exactly one key's press and release.
    static std::optional<uint8_t> singleKeyOf(const std::vector<MacroStep>& steps);
    // A single key: its press and its release.
    static std::optional<std::vector<MacroStep>> keyStroke(uint8_t usage);
    // The events of a macro; nothing when one of them (a mouse button or a
    // movement) has no counterpart in the interface.
    static std::optional<std::vector<MacroStep>> macro(const common::MacroEvent* events, int count);
};

}  // namespace tx::service::ratbag
