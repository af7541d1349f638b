/*
 * Translates the mouse's stored settings into the values the interface exposes and back: DPI
 * levels to DPI, report-rate codes to hertz, button function codes to actions, and LED settings to
 * a mode, colour, brightness and duration. Reverse conversions search the same tables as the
 * forward ones and take the first match. Interface values that match nothing give nullopt, and
 * stored values outside known ranges become 0 or the unknown action.
 */
#include "service/ratbag/RatbagMapping.h"

#include "common/ButtonFunction.h"
#include "common/DeviceRanges.h"
#include "common/MouseConfig.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tx::service::ratbag {

namespace {

using common::DeviceRanges;

// One row per stored function code; mappingOf reads every row, codeOf only the writable ones.
struct CodeMapping {
    uint8_t code;
    Mapping mapping;
    bool writable;  // false: shown, but not chosen through the interface
};

// The functions with a counterpart in the interface. A DPI shift needs its
// shift level, which the interface cannot carry: it is shown, never set. The
// wheel's left and right are stored codes the mouse does not perform (it
// has no tilt wheel and sends nothing for them): shown, never offered.
constexpr std::array kCodes{
    CodeMapping{common::kCodeClick, {ActionType::Button, 1}, true},
    CodeMapping{common::kCodeMenu, {ActionType::Button, 2}, true},
    CodeMapping{common::kCodeMiddle, {ActionType::Button, 3}, true},
    CodeMapping{common::kCodeButton4, {ActionType::Button, 4}, true},
    CodeMapping{common::kCodeButton5, {ActionType::Button, 5}, true},
    CodeMapping{common::kCodeOff, {ActionType::None, 0}, true},
    CodeMapping{common::kCodeDoubleClick, {ActionType::Special, special::kDoubleClick}, true},
    CodeMapping{common::kCodeScrollUp, {ActionType::Special, special::kWheelUp}, true},
    CodeMapping{common::kCodeScrollDown, {ActionType::Special, special::kWheelDown}, true},
    CodeMapping{common::kCodeScrollLeft, {ActionType::Special, special::kWheelLeft}, false},
    CodeMapping{common::kCodeScrollRight, {ActionType::Special, special::kWheelRight}, false},
    CodeMapping{common::kCodeDpiUp, {ActionType::Special, special::kResolutionUp}, true},
    CodeMapping{common::kCodeDpiDown, {ActionType::Special, special::kResolutionDown}, true},
    CodeMapping{common::kCodeDpiSwitch, {ActionType::Special, special::kResolutionCycleUp}, true},
    CodeMapping{common::kCodeDpiShift, {ActionType::Special, special::kResolutionAlternate}, false},
    CodeMapping{common::kCodeProfileUp, {ActionType::Special, special::kProfileUp}, true},
    CodeMapping{common::kCodeProfileDown, {ActionType::Special, special::kProfileDown}, true},
};

// Interface brightness runs 0-255; effect durations are capped at 10 s and move 1 s per speed
// step.
constexpr uint32_t kMaxBrightness = 255;
constexpr uint32_t kMaxDurationMs = 10000;
constexpr uint32_t kDurationStepMs = 1000;

}  // namespace

std::vector<uint32_t> RatbagMapping::dpiChoices() {
    std::vector<uint32_t> dpis;
    for (int level = DeviceRanges::kMinDpiLevel; level <= DeviceRanges::kMaxDpiLevel; ++level) {
        dpis.push_back(uint32_t(common::dpiOfLevel(level)));
    }
    return dpis;
}

// Only a DPI that some level produces exactly is accepted; any other value gives nothing rather
// than the nearest level.
std::optional<int> RatbagMapping::levelOfDpi(uint32_t dpi) {
    for (int level = DeviceRanges::kMinDpiLevel; level <= DeviceRanges::kMaxDpiLevel; ++level) {
        if (uint32_t(common::dpiOfLevel(level)) == dpi) {
            return level;
        }
    }
    return std::nullopt;
}

uint32_t RatbagMapping::dpiOfStage(const common::DpiStageInfo& stage) {
    // A stage whose level is outside the device range is shown as 0 DPI.
    const bool known =
        stage.level >= DeviceRanges::kMinDpiLevel && stage.level <= DeviceRanges::kMaxDpiLevel;
    return known ? uint32_t(common::dpiOfLevel(stage.level)) : 0;
}

std::vector<uint32_t> RatbagMapping::rateChoices() {
    std::vector<uint32_t> rates;
    for (const int code : common::MouseConfig::kRateCodes) {
        rates.push_back(hertzOfCode(code));
    }
    // Sorted so the choices run from lowest to highest rate, whatever order kRateCodes uses.
    std::sort(rates.begin(), rates.end());
    return rates;
}

uint32_t RatbagMapping::hertzOfCode(int code) {
    // A negative result from hertzOfRate is shown as 0 Hz.
    return uint32_t(std::max(0, common::MouseConfig::hertzOfRate(code)));
}

std::optional<int> RatbagMapping::codeOfHertz(uint32_t hertz) {
    for (const int code : common::MouseConfig::kRateCodes) {
        if (hertzOfCode(code) == hertz) {
            return code;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<MacroStep>> RatbagMapping::macroSteps(
    const common::ButtonAssignment& record, const MacroReader& macroOf) {
    // A single-key assignment keeps its usage in byte 5 and becomes a press and release; the macro
    // reader is not consulted.
    if (record.code == common::kCodeKey) {
        return RatbagKeys::keyStroke(record.byte5());
    }
    // A macro is read by name only when a reader was given and the name is set; any other case
    // gives nothing.
    if (record.code == common::kCodeMacro && macroOf && !record.macro().isEmpty()) {
        return macroOf(record.macro());
    }
    return std::nullopt;
}

// Codes absent from kCodes, such as key or macro assignments, are shown as the unknown special
// action.
Mapping RatbagMapping::mappingOf(const common::ButtonAssignment& record) {
    for (const CodeMapping& entry : kCodes) {
        if (entry.code == record.code) {
            return entry.mapping;
        }
    }
    return {ActionType::Special, special::kUnknown};
}

// Non-writable rows are skipped, so wheel left, wheel right and the alternate resolution give
// nothing even though mappingOf shows them.
std::optional<uint8_t> RatbagMapping::codeOf(const Mapping& mapping) {
    for (const CodeMapping& entry : kCodes) {
        if (entry.writable && entry.mapping == mapping) {
            return entry.code;
        }
    }
    return std::nullopt;
}

LedState RatbagMapping::ledOf(const common::MouseSettings& s) {
    LedState led;
    // Off depends on ledStateOn alone, whatever ledMode holds; among the modes, 2 is breathing and
    // 3 is cycling.
    if (s.ledStateOn == 0) {
        led.mode = LedMode::Off;
    } else if (s.ledMode == 2) {
        led.mode = LedMode::Breathing;
    } else if (s.ledMode == 3) {
        led.mode = LedMode::Cycle;
    } else {
        led.mode = LedMode::On;  // steady, and the effects the interface cannot name
    }
    // Red sits in the low byte: a colour of 0x563412 gives red 0x12, green 0x34 and blue 0x56.
    led.red = uint32_t(s.ledColor) & 0xFF;
    led.green = (uint32_t(s.ledColor) >> 8) & 0xFF;
    led.blue = (uint32_t(s.ledColor) >> 16) & 0xFF;
    // Brightness and duration come from the first ledModes entry only.
    led.brightness = brightnessOfLevel(s.ledModes[0].level);
    led.durationMs = durationOfSpeed(DeviceRanges::heldLedSpeed(s.ledModes[0].speed));
    return led;
}

int32_t RatbagMapping::colourOf(uint32_t red, uint32_t green, uint32_t blue) {
    // The inverse of the unpacking in ledOf; each channel is masked to 8 bits first, so a red of
    // 0x1FF keeps only 0xFF.
    return int32_t((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// Scales 0-255 linearly onto the LED level range and rounds: 0 gives kMinLedLevel, and 255 or more
// gives kMaxLedLevel.
int RatbagMapping::levelOfBrightness(uint32_t brightness) {
    constexpr int kSteps = DeviceRanges::kMaxLedLevel - DeviceRanges::kMinLedLevel;
    const uint32_t clamped = std::min(brightness, kMaxBrightness);
    return DeviceRanges::kMinLedLevel +
           int(std::lround(double(clamped) * kSteps / double(kMaxBrightness)));
}

uint32_t RatbagMapping::brightnessOfLevel(int level) {
    constexpr int kSteps = DeviceRanges::kMaxLedLevel - DeviceRanges::kMinLedLevel;
    const int clamped = std::clamp(level, DeviceRanges::kMinLedLevel, DeviceRanges::kMaxLedLevel);
    // The level is clamped first, then scaled onto 0-255 with integer division, which truncates.
    return uint32_t((clamped - DeviceRanges::kMinLedLevel) * int(kMaxBrightness) / kSteps);
}

int RatbagMapping::speedOfDuration(uint32_t durationMs) {
    // A duration of 0 returns 0 directly, without the clamp below.
    if (durationMs == 0) {
        return 0;
    }
    const auto steps =
        int(std::lround(double(std::min(durationMs, kMaxDurationMs)) / double(kDurationStepMs)));
    // Longer durations mean lower speeds: 1000 ms is one step and gives kMaxLedSpeed, 2400 ms
    // rounds to two steps and gives kMaxLedSpeed - 1.
    return std::clamp(DeviceRanges::kMaxLedSpeed + 1 - steps, DeviceRanges::kMinLedSpeed,
                      DeviceRanges::kMaxLedSpeed);
}

uint32_t RatbagMapping::durationOfSpeed(int speed) {
    if (speed < DeviceRanges::kMinLedSpeed || speed > DeviceRanges::kMaxLedSpeed) {
        return 0;
    }
    // One second per speed step below the top: kMaxLedSpeed gives 1000 ms and kMaxLedSpeed - 1
    // gives 2000 ms; an out-of-range speed gives 0.
    return uint32_t(DeviceRanges::kMaxLedSpeed + 1 - speed) * kDurationStepMs;
}

std::optional<int> RatbagMapping::windowModeOf(LedMode mode) {
    switch (mode) {
        case LedMode::On:
            return 1;
        case LedMode::Breathing:
            return 2;
        case LedMode::Cycle:
            return 3;
        // Off has no ledMode value, because ledOf reads Off from ledStateOn rather than from
        // ledMode.
        case LedMode::Off:
            break;
    }
    return std::nullopt;
}

}  // namespace tx::service::ratbag
