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
    // The mouse's brightness bytes: levels 2 and 3 are one brightness, and
    // 4 and 5 another.
    static constexpr int kLedBrightnesses = 4;
    // 0 switches the speed effect off. The settings hold 1-9 (a reset gives
    // 9); the mouse runs at most 8, and runs a faster speed as 8.
    static constexpr int kMinLedSpeed = 1, kMaxLedSpeed = 8;
    static constexpr int kMaxStoredLedSpeed = 9, kFactoryLedSpeed = 9;
    static constexpr int kMinPreset = 1, kMaxPreset = 13;
    static constexpr int kMinLedMode = 1, kMaxLedMode = 6;
    static constexpr int32_t kMaxColour = 0xFFFFFF;
    // Values the mouse keeps in one byte.
    static constexpr int kMaxByte = 0xFF;

    // Brings every value the mouse receives or the window shows into what
    // the mouse takes: a value outside its range becomes the factory value
    // (a stage or profile index, a level, a lighting value, the wheel and
    // double-click bytes), a button code the mouse does not know becomes
    // the button's default. Values the mouse does not take (the split and
    // per-axis stage bytes, the other lighting records, the system mouse
    // values, the counters) are left as they are: an "Acceleration" outside
    // the presets (0, -1) means "keep the desktop's own pointer settings".
    static void clampToDevice(MouseSettings& s);

    // The brightness byte the mouse keeps for a lighting level (1-6):
    // 0 to kLedBrightnesses - 1; any other level is the dimmest.
    static uint8_t heldLedLevel(int32_t level);
    // The speed the mouse keeps for a stored one: at most kMaxLedSpeed,
    // compared unsigned, so a negative speed runs as the fastest too.
    static int32_t heldLedSpeed(int32_t speed);
};

}  // namespace tx::common
