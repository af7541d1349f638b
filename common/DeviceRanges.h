#pragma once

#include <cstdint>

namespace tx::common {

struct MouseSettings;

// The values the mouse can hold, in one place for every program that edits
// or sends the settings (the window's controls, tx90r4ctl, the service).
class DeviceRanges {
public:
    static constexpr int kMinDpiLevel = 1, kMaxDpiLevel = 12;
    static constexpr int kMinLedLevel = 1, kMaxLedLevel = 6;
    // 0 switches the speed effect off; the mouse keeps at most 8.
    static constexpr int kMinLedSpeed = 1, kMaxLedSpeed = 8;
    static constexpr int kMinPreset = 1, kMaxPreset = 13;
    static constexpr int kMinLedMode = 1, kMaxLedMode = 6;
    static constexpr int32_t kMaxColour = 0xFFFFFF;
    // Values the mouse keeps in one byte.
    static constexpr int kMaxByte = 0xFF;

    // Brings every value the mouse receives or the window shows into what
    // the mouse takes: a value outside its range becomes the factory value
    // (a stage or profile index, a level, a lighting value, the wheel and
    // double-click bytes), a button code the mouse does not know becomes
    // the button's default. Values the programs only store (the split and
    // per-axis stage bytes, the other lighting records, the system mouse
    // values, the counters) are left as they are.
    static void clampToDevice(MouseSettings& s);
};

}  // namespace tx::common
