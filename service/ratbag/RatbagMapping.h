#pragma once

#include "common/ButtonAssignment.h"
#include "common/MouseSettings.h"
#include "service/ratbag/RatbagKeys.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tx::service::ratbag {

// The interface's action types of a button mapping.
enum class ActionType : uint32_t { None = 0, Button = 1, Special = 2, Macro = 4 };

// The interface's special functions that this mouse has (their numbers are
// the interface's own).
namespace special {
inline constexpr uint32_t kUnknown = 1u << 30;
inline constexpr uint32_t kDoubleClick = kUnknown + 1;
inline constexpr uint32_t kWheelLeft = kUnknown + 2;
inline constexpr uint32_t kWheelRight = kUnknown + 3;
inline constexpr uint32_t kWheelUp = kUnknown + 4;
inline constexpr uint32_t kWheelDown = kUnknown + 5;
inline constexpr uint32_t kResolutionCycleUp = kUnknown + 7;
inline constexpr uint32_t kResolutionUp = kUnknown + 9;
inline constexpr uint32_t kResolutionDown = kUnknown + 10;
inline constexpr uint32_t kResolutionAlternate = kUnknown + 11;
inline constexpr uint32_t kProfileUp = kUnknown + 15;
inline constexpr uint32_t kProfileDown = kUnknown + 16;
}  // namespace special

// The interface's LED modes.
enum class LedMode : uint32_t { Off = 0, On = 1, Cycle = 2, Breathing = 3 };

// A button's function as the interface shows it: an action type and its
// value (a button number, a special function, or nothing; a macro's events
// come from macroSteps).
struct Mapping {
    ActionType type = ActionType::None;
    uint32_t value = 0;
    bool operator==(const Mapping&) const = default;
};

// The lighting as the interface shows it.
struct LedState {
    LedMode mode = LedMode::Off;
    uint32_t red = 0, green = 0, blue = 0;
    uint32_t durationMs = 0;  // 0-10000
    uint32_t brightness = 0;  // 0-255
};

// How this mouse's settings read in the interface's terms, and back. Only
// units and names are translated here; what the mouse accepts is decided by
// the settings model when a change is applied.
class RatbagMapping {
public:
    // The buttons the mouse's profiles hold, as the interface lists them.
    static constexpr int kButtons = 9;

    // DPI of every stage level the mouse offers, lowest first.
    static std::vector<uint32_t> dpiChoices();
    static std::optional<int> levelOfDpi(uint32_t dpi);
    // DPI of a stage as stored (0 for a level the mouse does not have).
    static uint32_t dpiOfStage(const common::DpiStageInfo& stage);

    // Reports per second the mouse offers, lowest first, and their codes.
    static std::vector<uint32_t> rateChoices();
    static uint32_t hertzOfCode(int code);
    static std::optional<int> codeOfHertz(uint32_t hertz);

    static Mapping mappingOf(const common::ButtonAssignment& record);
    // The events of a button that reads as a macro: a single key is its
    // press and release, a macro is read through macroOf (by its name).
    // Nothing for other functions and for macros the interface cannot show.
    using MacroReader = std::function<std::optional<std::vector<MacroStep>>(const QString&)>;
    static std::optional<std::vector<MacroStep>> macroSteps(const common::ButtonAssignment& record,
                                                            const MacroReader& macroOf);
    // The function code for a mapping, or nothing when this mouse has none.
    static std::optional<uint8_t> codeOf(const Mapping& mapping);

    static LedState ledOf(const common::MouseSettings& s);
    // "LedColor" keeps red in its low byte.
    static int32_t colourOf(uint32_t red, uint32_t green, uint32_t blue);
    // Brightness 0-255 <-> lighting level 1-6, and effect duration <-> speed
    // (0: effect off; the faster speeds take less time).
    static int levelOfBrightness(uint32_t brightness);
    static uint32_t brightnessOfLevel(int level);
    static int speedOfDuration(uint32_t durationMs);
    static uint32_t durationOfSpeed(int speed);
    // The window's lighting mode (1-4) for an interface mode that is on.
    static std::optional<int> windowModeOf(LedMode mode);
};

}  // namespace tx::service::ratbag
