/*
 * Brings a MouseSettings record into what the mouse accepts. correctRecord first fixes the fields
 * the programs index with or show and replaces unknown button codes. clampToDevice then resets the
 * remaining out-of-range numbers to factory values through keepIn. The two held functions map
 * stored lighting values to what the mouse keeps.
 */
#include "common/DeviceRanges.h"

#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"

#include <algorithm>
#include <cstring>

namespace tx::common {

namespace {

// Factory values, as a reset gives them.
constexpr int32_t kFactoryStage = 1;
constexpr int32_t kFactoryLevels[MouseSettings::kDpiStages] = {3, 5, 7, 8, 10, 12};
constexpr int32_t kFactoryColour = 0x0000FF;
constexpr int32_t kFactoryLedMode = 3;
constexpr int32_t kFactoryLedLevel = 4;
constexpr int32_t kFactoryWheel = 1;
constexpr int32_t kFactoryDoubleClick = 12;

// A button's factory function: its default code with no parameters or keys.
void resetButton(ButtonAssignment& r, int button) {
    // The parameters and keys are reset too, so no leftover bytes from the invalid function carry
    // over.
    r.code = ButtonFunction::defaultCode(button);
    r.paramA = 1;
    r.paramB = 0;
    std::memset(r.keys, 0, sizeof r.keys);
}

// The values the programs themselves rely on (the current profile, the
// buttons shown, the tray, the report-rate code) and the button codes.
void correctRecord(MouseSettings& s) {
    // The unsigned cast makes a negative profile fail the test as well, e.g. -1 becomes 0.
    if (uint32_t(s.profile) >= MouseSettings::kProfiles) {
        s.profile = 0;
    }
    // A count of 0, a count above the button total or a negative count shows every button.
    if (s.buttonCount == 0 || uint32_t(s.buttonCount) > ProfileGroup::kButtons) {
        s.buttonCount = ProfileGroup::kButtons;
    }
    if (s.trayEnabled != 0 && s.trayEnabled != 1) {
        s.trayEnabled = 1;
    }
    // A rate of 0, a rate above 8 or a negative rate becomes 2.
    if (s.pollingRate == 0 || uint32_t(s.pollingRate) > 8) {
        s.pollingRate = 2;
    }
    for (ProfileGroup& g : s.groups) {
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            // Every button of every group is checked, and only those with a code validation
            // rejects are reset.
            if (!ButtonFunction::isValid(g.buttons[b].code)) {
                resetButton(g.buttons[b], b + 1);
            }
        }
    }
}

// The bounds are inclusive, and an outside value is replaced rather than pulled to the nearest
// bound.
void keepIn(int32_t& value, int32_t minimum, int32_t maximum, int32_t factory) {
    if (value < minimum || value > maximum) {
        value = factory;
    }
}

}  // namespace

void DeviceRanges::clampToDevice(MouseSettings& s) {
    correctRecord(s);
    keepIn(s.dpi, 0, MouseSettings::kDpiStages - 1, kFactoryStage);
    for (ProfileGroup& g : s.groups) {
        keepIn(g.dpi, 0, MouseSettings::kDpiStages - 1, kFactoryStage);
    }
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        // Each stage has its own factory level, e.g. stage 3 holding level 15 becomes 8.
        keepIn(s.dpiStages[i].level, kMinDpiLevel, kMaxDpiLevel, kFactoryLevels[i]);
    }
    keepIn(s.ledColor, 0, kMaxColour, kFactoryColour);
    keepIn(s.ledMode, kMinLedMode, kMaxLedMode, kFactoryLedMode);
    if (s.ledStateOn != 0) {
        s.ledStateOn = 1;  // the mouse takes only 0 as off
    }
    LedModeInfo& lighting = s.ledModes[0];
    keepIn(lighting.level, kMinLedLevel, kMaxLedLevel, kFactoryLedLevel);
    // Unlike the other values, speed is clamped to the nearest bound: 12 becomes 9 and -3 becomes
    // 0.
    if (lighting.speed > kMaxStoredLedSpeed) {
        lighting.speed = kMaxStoredLedSpeed;
    } else if (lighting.speed < 0) {
        lighting.speed = 0;
    }
    keepIn(s.wheelScrollLines, 0, kMaxByte, kFactoryWheel);
    keepIn(s.doubleClickSpeed, 0, kMaxByte, kFactoryDoubleClick);
}

// For example, level 1 gives 0, level 4 gives 2, and level 7 gives 0.
uint8_t DeviceRanges::heldLedLevel(int32_t level) {
    switch (level) {
        case 2:
        case 3:
            return 1;
        case 4:
        case 5:
            return 2;
        case 6:
            return 3;
        default:
            return 0;
    }
}

// For example, 9 gives 8, and -1, compared as 0xFFFFFFFF, also gives 8.
int32_t DeviceRanges::heldLedSpeed(int32_t speed) {
    return static_cast<int32_t>(
        std::min<uint32_t>(static_cast<uint32_t>(speed), static_cast<uint32_t>(kMaxLedSpeed)));
}

}  // namespace tx::common
