#pragma once

#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace tx::keys {

// A key as the Windows keyboard messages report it: the virtual key
// (Shift, Ctrl, Alt and both Enter keys in their shared form) and the key
// flags (scan code in the low byte, kExtended for the extended keys: right
// Ctrl and Alt, the keypad Enter and '/', the navigation block and Print
// Screen, NumLock, the Windows and menu keys).
struct KeyStroke {
    int key = 0;
    int flags = 0;
};

// The one table that turns Qt key events into virtual keys, for every
// window of the program (edit fields, key capture, macro editor).
class KeyEvents {
public:
    static constexpr int kExtended = 0x100;

    // nativeScanCode is the window system's key code (X11 and Wayland: the
    // Linux key code + 8; 0 when unknown, e.g. synthetic events). With it,
    // left and right modifiers, the keypad Enter and the punctuation keys
    // are told by their place; without it by the Qt key alone (left
    // modifiers, US punctuation).
    static KeyStroke stroke(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode);
    static KeyStroke stroke(const QKeyEvent& event);
    // The key with its side: Ctrl -> left/right Ctrl by the extended flag,
    // Shift -> left/right Shift by the scan code, Alt -> left/right Alt by
    // the extended flag, Enter -> keypad Enter (0x6C) when extended.
    static int distinctKey(int key, int flags);
    // distinctKey(stroke(event)).
    static int virtualKey(const QKeyEvent& event);
};

}  // namespace tx::keys
