/*
 * Turns a Qt key event into a key code and a flags word that holds a scan code and an extended
 * bit. stroke first maps the Qt key through keyOfQt. When the event carries a Linux key code, the
 * kPlaces table decides both key and flags for the keys it lists, so the sides of the modifiers
 * and the punctuation places do not depend on the layout. For other keys extendedOfQt supplies the
 * extended bit. distinctKey then folds side or keypad information into separate codes for Shift,
 * Ctrl, Alt and Enter.
 */
#include "config/keys/KeyEvents.h"

#include <linux/input-event-codes.h>
#include <QKeyEvent>

namespace tx::keys {

namespace {

constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkAlt = 0x12;
constexpr int kScanLeftShift = 0x2A;
constexpr int kScanRightShift = 0x36;

struct QtRow {
    int qtKey;
    uint8_t key;
};

// Qt keys that are not letters, digits or function keys. Shifted
// punctuation names the key it is typed on (US places).
constexpr QtRow kQtKeys[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_AltGr, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Select, 0x29},
    {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_SysReq, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_VolumeMute, 0xAD},
    {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},
    {Qt::Key_MediaNext, 0xB0},
    {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},
    {Qt::Key_MediaTogglePlayPause, 0xB3},
    {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_Semicolon, 0xBA},
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF},
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_ParenRight, 0x30},
};

// Keys of the numeric pad (Qt sets the keypad modifier on them).
constexpr QtRow kKeypad[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};

// Key places that decide the key over the Qt key: the modifiers' sides,
// the keypad Enter and the punctuation keys, whatever the layout types on
// them. scan: the Windows scan code; extended: the extended-key flag.
struct Place {
    // The Linux input key code of the physical key, as named in linux/input-event-codes.h.
    uint16_t linuxKey;
    uint8_t key;
    uint8_t scan;
    bool extended;
};

constexpr Place kPlaces[] = {
    {KEY_LEFTSHIFT, kVkShift, kScanLeftShift, false},
    {KEY_RIGHTSHIFT, kVkShift, kScanRightShift, false},
    {KEY_LEFTCTRL, kVkControl, 0x1D, false},
    {KEY_RIGHTCTRL, kVkControl, 0x1D, true},
    {KEY_LEFTALT, kVkAlt, 0x38, false},
    {KEY_RIGHTALT, kVkAlt, 0x38, true},
    {KEY_ENTER, kVkReturn, 0x1C, false},
    {KEY_KPENTER, kVkReturn, 0x1C, true},
    {KEY_LEFTMETA, 0x5B, 0x5B, true},
    {KEY_RIGHTMETA, 0x5C, 0x5C, true},
    {KEY_COMPOSE, 0x5D, 0x5D, true},
    {KEY_SEMICOLON, 0xBA, 0x27, false},
    {KEY_EQUAL, 0xBB, 0x0D, false},
    {KEY_COMMA, 0xBC, 0x33, false},
    {KEY_MINUS, 0xBD, 0x0C, false},
    {KEY_DOT, 0xBE, 0x34, false},
    {KEY_SLASH, 0xBF, 0x35, false},
    {KEY_GRAVE, 0xC0, 0x29, false},
    {KEY_LEFTBRACE, 0xDB, 0x1A, false},
    {KEY_BACKSLASH, 0xDC, 0x2B, false},
    {KEY_RIGHTBRACE, 0xDD, 0x1B, false},
    {KEY_APOSTROPHE, 0xDE, 0x28, false},
    {KEY_KPSLASH, 0x6F, 0x35, true},
};

// X11 and Wayland key codes are the Linux key codes moved by 8.
constexpr uint32_t kNativeOffset = 8;

// Digits, letters and F1-F24 are computed from offsets; e.g. Key_5 gives 0x35, or 0x65 with the
// keypad modifier, and Key_F3 gives 0x72. Other keys are looked up in the keypad table first, so
// keypad symbols differ from the main keys. A key found in neither table gives 0, which
// CBaseKeyPressDlg ignores.
int keyOfQt(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return (keypad ? 0x60 : 0x30) + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 0x41 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 0x70 + (qtKey - Qt::Key_F1);
    }
    if (keypad) {
        for (const QtRow& row : kKeypad) {
            if (row.qtKey == qtKey) {
                return row.key;
            }
        }
    }
    for (const QtRow& row : kQtKeys) {
        if (row.qtKey == qtKey) {
            return row.key;
        }
    }
    return 0;
}

// Extended keys when only the Qt key is known.
bool extendedOfQt(int qtKey, int key, bool keypad) {
    switch (qtKey) {
        case Qt::Key_Enter:
        case Qt::Key_AltGr:
        case Qt::Key_Super_R:
            return true;
        default:
            break;
    }
    // Navigation keys are the codes 0x21-0x2E, except the three that Select, Printer and Execute
    // map to. They are not extended when typed on the keypad.
    const bool navigation = key >= 0x21 && key <= 0x2E && key != 0x29 && key != 0x2A && key != 0x2B;
    // Also extended: the keypad slash's 0x6F, the codes of the Meta, Super_R and Menu rows, and
    // NumLock's 0x90.
    return (navigation && !keypad) || key == 0x6F || key == 0x5B || key == 0x5C || key == 0x5D ||
           key == 0x90;
}

}  // namespace

KeyStroke KeyEvents::stroke(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t nativeScanCode) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    KeyStroke s;
    s.key = keyOfQt(qtKey, keypad);
    // Native codes of 8 or less carry no Linux key, so only the Qt key and the modifiers are used.
    if (nativeScanCode > kNativeOffset) {
        const uint32_t linuxKey = nativeScanCode - kNativeOffset;
        for (const Place& p : kPlaces) {
            if (p.linuxKey == linuxKey) {
                // A listed place returns at once with its own key and flags, overriding the Qt
                // key; e.g. right Ctrl gives key 0x11 with scan 0x1D plus kExtended.
                return {p.key, p.scan | (p.extended ? kExtended : 0)};
            }
        }
        // Below the keypad Enter the Linux codes are the scan codes.
        if (linuxKey < KEY_KPENTER) {
            // E.g. native code 38 gives Linux code 30, which is stored as scan 30 (0x1E).
            s.flags = int(linuxKey);
        }
    } else if (s.key == kVkShift) {
        // Without a native code the two Shift keys cannot be told apart, so Shift counts as left.
        s.flags = kScanLeftShift;
    }
    // Unknown keys (0) never get the extended bit.
    if (s.key != 0 && extendedOfQt(qtKey, s.key, keypad)) {
        s.flags |= kExtended;
    }
    return s;
}

KeyStroke KeyEvents::stroke(const QKeyEvent& event) {
    return stroke(event.key(), event.modifiers(), event.nativeScanCode());
}

int KeyEvents::distinctKey(int key, int flags) {
    const bool extended = flags & kExtended;
    switch (key) {
        case kVkControl:
            // The extended bit separates the two Ctrl keys; e.g. flags 0x1D|kExtended give 0xA3.
            return extended ? 0xA3 : 0xA2;
        case kVkShift:
            // The low byte of flags holds the scan code. Only the right Shift scan gives 0xA1; any
            // other, 0 included, gives 0xA0.
            return (flags & 0xFF) == kScanRightShift ? 0xA1 : 0xA0;
        case kVkAlt:
            return extended ? 0xA5 : 0xA4;
        case kVkReturn:
            // Only the extended Enter changes code, to 0x6C; other keys pass through unchanged.
            return extended ? 0x6C : kVkReturn;
        default:
            return key;
    }
}

// Runs stroke and then distinctKey in one call.
int KeyEvents::virtualKey(const QKeyEvent& event) {
    const KeyStroke s = stroke(event);
    return distinctKey(s.key, s.flags);
}

}  // namespace tx::keys
