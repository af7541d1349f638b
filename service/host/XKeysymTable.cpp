/*
 * Builds, at compile time, one 256-entry table from Windows virtual keys to X11 keysyms: the
 * listed rows first, then the digit, letter and function-key ranges; each lookup just indexes it.
 */
#include "service/host/XKeysymTable.h"

#include <X11/keysym.h>
#include <array>

namespace tx::service {

namespace {

// One listed virtual key and its keysym; several rows may give the same keysym.
struct Row {
    uint8_t virtualKey;
    unsigned long keysym;
};

// Everything but letters, digits and function keys, which follow in ranges.
constexpr Row kRows[] = {
    {0x08, XK_BackSpace},
    {0x09, XK_Tab},
    {0x0D, XK_Return},
    {0x10, XK_Shift_L},
    {0x11, XK_Control_L},
    {0x12, XK_Alt_L},
    {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},
    {0x20, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x2C, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},
    {0x5D, XK_Menu},
    {0xA0, XK_Shift_L},
    {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},
    {0xA3, XK_Control_R},
    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},
    // The punctuation keys, as a US layout names them.
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
    {0xE2, XK_less},
    {0xC1, XK_slash},
    {0xC2, XK_KP_Separator},
    {0xDF, XK_grave},
};

// Entries that no row or range sets stay 0, which is NoSymbol. The ranges are written after the
// rows, so on an index both set, the range wins.
constexpr std::array<unsigned long, 256> kTable = [] {
    std::array<unsigned long, 256> table{};
    for (const Row& row : kRows) {
        table[row.virtualKey] = row.keysym;
    }
    for (int i = 0; i < 10; ++i) {
        table['0' + i] = XK_0 + i;
    }
    for (int i = 0; i < 26; ++i) {
        // Upper-case letter codes give lower-case keysyms: 'C' is 'A' + 2, so it gets XK_a + 2,
        // which is XK_c.
        table['A' + i] = XK_a + i;
    }
    for (int i = 0; i < 12; ++i) {
        table[0x70 + i] = XK_F1 + i;
    }
    return table;
}();

}  // namespace

// Any uint8_t falls within the table's 256 entries.
unsigned long keysymForVirtualKey(uint8_t virtualKey) {
    return kTable[virtualKey];
}

}  // namespace tx::service
