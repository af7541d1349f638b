/*
 * Converts between HID keyboard usages as the mouse stores them and Linux input key codes, and
 * builds the interface's macro steps from them. Both directions use one forward lookup: usages
 * 0x04-0x65 index kMainKeys and 0xE0-0xE7 index kModifiers, while the reverse scans every usage
 * for the first match. A single key becomes a press and release pair, and a whole macro is
 * converted only when each of its events has a counterpart.
 */
#include "service/ratbag/RatbagKeys.h"

#include <linux/input-event-codes.h>
#include <array>

namespace tx::service::ratbag {

namespace {

// Keyboard usages 0x04-0x65 in order (0 for those without a key here).
constexpr std::array<uint16_t, 0x66 - 0x04> kMainKeys{
    KEY_A,         KEY_B,          KEY_C,          KEY_D,          KEY_E,
    KEY_F,         KEY_G,          KEY_H,          KEY_I,          KEY_J,  // 0x04
    KEY_K,         KEY_L,          KEY_M,          KEY_N,          KEY_O,
    KEY_P,         KEY_Q,          KEY_R,          KEY_S,          KEY_T,  // 0x0E
    KEY_U,         KEY_V,          KEY_W,          KEY_X,          KEY_Y,
    KEY_Z,  // 0x18
    KEY_1,         KEY_2,          KEY_3,          KEY_4,          KEY_5,
    KEY_6,         KEY_7,          KEY_8,          KEY_9,          KEY_0,          // 0x1E
    KEY_ENTER,     KEY_ESC,        KEY_BACKSPACE,  KEY_TAB,        KEY_SPACE,      // 0x28
    KEY_MINUS,     KEY_EQUAL,      KEY_LEFTBRACE,  KEY_RIGHTBRACE, KEY_BACKSLASH,  // 0x2D
    KEY_BACKSLASH, KEY_SEMICOLON,  KEY_APOSTROPHE, KEY_GRAVE,      KEY_COMMA,      // 0x32
    KEY_DOT,       KEY_SLASH,      KEY_CAPSLOCK,                                   // 0x37
    KEY_F1,        KEY_F2,         KEY_F3,         KEY_F4,         KEY_F5,
    KEY_F6,        KEY_F7,         KEY_F8,                   // 0x3A
    KEY_F9,        KEY_F10,        KEY_F11,        KEY_F12,  // 0x42
    KEY_SYSRQ,     KEY_SCROLLLOCK, KEY_PAUSE,      KEY_INSERT,     KEY_HOME,
    KEY_PAGEUP,  // 0x46
    KEY_DELETE,    KEY_END,        KEY_PAGEDOWN,   KEY_RIGHT,      KEY_LEFT,
    KEY_DOWN,                                                                    // 0x4C
    KEY_UP,        KEY_NUMLOCK,    KEY_KPSLASH,    KEY_KPASTERISK, KEY_KPMINUS,  // 0x52
    KEY_KPPLUS,    KEY_KPENTER,    KEY_KP1,        KEY_KP2,        KEY_KP3,
    KEY_KP4,       KEY_KP5,  // 0x57
    KEY_KP6,       KEY_KP7,        KEY_KP8,        KEY_KP9,        KEY_KP0,
    KEY_KPDOT,     KEY_102ND,  // 0x5E
    KEY_COMPOSE,               // 0x65
};

// The modifiers, usages 0xE0-0xE7.
constexpr std::array<uint16_t, 8> kModifiers{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT,
                                             KEY_LEFTMETA, KEY_RIGHTCTRL, KEY_RIGHTSHIFT,
                                             KEY_RIGHTALT, KEY_RIGHTMETA};

}  // namespace

uint32_t RatbagKeys::linuxKeyOfUsage(uint8_t usage) {
    if (usage >= 0x04 && usage < 0x04 + kMainKeys.size()) {
        return kMainKeys[usage - 0x04];
    }
    // Usages outside both ranges, such as 0x00 or 0x70, fall through to 0.
    if (usage >= 0xE0 && usage < 0xE0 + kModifiers.size()) {
        return kModifiers[usage - 0xE0];
    }
    return 0;
}

std::optional<uint8_t> RatbagKeys::usageOfLinuxKey(uint32_t key) {
    // Without this check, key 0 would match usage 0x00, which linuxKeyOfUsage maps to 0.
    if (key == 0) {
        return std::nullopt;
    }
    // The scan returns the lowest usage that maps to the key: KEY_BACKSLASH sits at both 0x31 and
    // 0x32, so it comes back as 0x31.
    for (int usage = 0; usage <= 0xFF; ++usage) {
        if (linuxKeyOfUsage(uint8_t(usage)) == key) {
            return uint8_t(usage);
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> RatbagKeys::singleKeyOf(const std::vector<MacroStep>& steps) {
    // Press KEY_A then release KEY_A gives 0x04; an extra wait, two different keys, or the release
    // first all give nothing.
    if (steps.size() != 2 || steps[0].type != MacroStep::KeyPress ||
        steps[1].type != MacroStep::KeyRelease || steps[0].value != steps[1].value) {
        return std::nullopt;
    }
    return usageOfLinuxKey(steps[0].value);
}

std::optional<std::vector<MacroStep>> RatbagKeys::keyStroke(uint8_t usage) {
    const uint32_t key = linuxKeyOfUsage(usage);
    // Usage 0x04 gives a press and a release of KEY_A; a usage without a key code gives nothing
    // rather than an empty list.
    if (key == 0) {
        return std::nullopt;
    }
    return std::vector<MacroStep>{{MacroStep::KeyPress, key}, {MacroStep::KeyRelease, key}};
}

std::optional<std::vector<MacroStep>> RatbagKeys::macro(const common::MacroEvent* events,
                                                        int count) {
    // A count of 0 gives an empty list, which is a result and not a refusal.
    std::vector<MacroStep> steps;
    for (int i = 0; i < count; ++i) {
        const common::MacroEvent& e = events[i];
        // A delay carries no key, so it becomes a Wait before the key checks below.
        if (e.kind == common::MacroEvent::kDelay) {
            steps.push_back({MacroStep::Wait, uint32_t(e.delayMilliseconds())});
            continue;
        }
        const uint32_t key = linuxKeyOfUsage(e.a);
        // A single mouse-button event, movement or key without a code rejects the whole macro; no
        // partial list is returned.
        if ((e.kind != common::MacroEvent::kKeyDown && e.kind != common::MacroEvent::kKeyUp) ||
            key == 0) {
            return std::nullopt;
        }
        steps.push_back({e.pressed() ? MacroStep::KeyPress : MacroStep::KeyRelease, key});
    }
    return steps;
}

}  // namespace tx::service::ratbag
