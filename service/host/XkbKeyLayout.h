#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace tx::service {

// Where the keys of a keyboard layout lie, for typing through a virtual
// keyboard: its key codes name key positions and the compositor gives them
// the meaning of the session's layout, so Ctrl+A has to press the key that
// types "a" there (the key in Q's place on a French board). Letters, digits
// and punctuation are looked up in the layout's first group, unshifted;
// every other key, and a character the layout does not type unshifted,
// keeps its place on a US board.
class XkbKeyLayout {
public:
    // XKB rule names ("fr", "azerty"...); empty fields take xkbcommon's
    // defaults.
    struct Names {
        QString layout;
        QString variant;
        QString model;
        QString options;
        bool operator==(const Names&) const = default;
    };

    // The keys of the named layout; the US places when the layout cannot be
    // compiled (no keyboard data, unknown name).
    static XkbKeyLayout fromNames(const Names& names);
    // The US places, without asking xkbcommon.
    static XkbKeyLayout us() { return XkbKeyLayout(); }
    // The session's current layout, from the first that says:
    // XKB_DEFAULT_LAYOUT, GNOME's most recently used input source, the entry
    // of KDE's kxkbrc its keyboard daemon has in use, /etc/default/keyboard;
    // else US.
    static Names sessionNames();

    // Linux key code (KEY_*) of a Windows virtual key; 0 when none.
    uint16_t linuxKey(uint8_t virtualKey) const { return keys_[virtualKey]; }
    bool compiled() const { return compiled_; }

private:
    XkbKeyLayout();

    std::array<uint16_t, 256> keys_{};
    bool compiled_ = false;
};

}  // namespace tx::service
