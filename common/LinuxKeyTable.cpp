#include "common/LinuxKeyTable.h"

#include <linux/input-event-codes.h>
#include <algorithm>
#include <array>

namespace tx::common {

namespace {

struct Row {
    uint8_t virtualKey;
    uint16_t key;
};

// Everything but letters, digits and function keys, which follow in lists.
constexpr Row kRows[] = {
    {0x08, KEY_BACKSPACE},
    {0x09, KEY_TAB},
    {0x0D, KEY_ENTER},
    {0x10, KEY_LEFTSHIFT},
    {0x11, KEY_LEFTCTRL},
    {0x12, KEY_LEFTALT},
    {0x13, KEY_PAUSE},
    {0x14, KEY_CAPSLOCK},
    {0x1B, KEY_ESC},
    {0x20, KEY_SPACE},
    {0x21, KEY_PAGEUP},
    {0x22, KEY_PAGEDOWN},
    {0x23, KEY_END},
    {0x24, KEY_HOME},
    {0x25, KEY_LEFT},
    {0x26, KEY_UP},
    {0x27, KEY_RIGHT},
    {0x28, KEY_DOWN},
    {0x2C, KEY_SYSRQ},
    {0x2D, KEY_INSERT},
    {0x2E, KEY_DELETE},
    {0x5B, KEY_LEFTMETA},
    {0x5C, KEY_RIGHTMETA},
    {0x5D, KEY_COMPOSE},
    {0xA0, KEY_LEFTSHIFT},
    {0xA1, KEY_RIGHTSHIFT},
    {0xA2, KEY_LEFTCTRL},
    {0xA3, KEY_RIGHTCTRL},
    {0xA4, KEY_LEFTALT},
    {0xA5, KEY_RIGHTALT},
    // The punctuation keys, by their place on a US keyboard.
    {0xBA, KEY_SEMICOLON},
    {0xBB, KEY_EQUAL},
    {0xBC, KEY_COMMA},
    {0xBD, KEY_MINUS},
    {0xBE, KEY_DOT},
    {0xBF, KEY_SLASH},
    {0xC0, KEY_GRAVE},
    {0xDB, KEY_LEFTBRACE},
    {0xDC, KEY_BACKSLASH},
    {0xDD, KEY_RIGHTBRACE},
    {0xDE, KEY_APOSTROPHE},
    {0xE2, KEY_102ND},
    // Keys that other layouts add or name apart: the key left of 1 where it
    // is not the grave key's name (UK), and the Brazilian extra keys.
    {0xC1, KEY_RO},
    {0xC2, KEY_KPCOMMA},
    {0xDF, KEY_GRAVE},
};

// Key positions are not in alphabetical order: A..Z, 0..9 and F1..F12.
constexpr uint16_t kLetters[26] = {
    KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
};
constexpr uint16_t kDigits[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                  KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
constexpr uint16_t kFunctionKeys[12] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                                        KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};

constexpr std::array<uint16_t, 256> kTable = [] {
    std::array<uint16_t, 256> table{};
    for (const Row& row : kRows) {
        table[row.virtualKey] = row.key;
    }
    std::copy(std::begin(kLetters), std::end(kLetters), table.begin() + 'A');
    std::copy(std::begin(kDigits), std::end(kDigits), table.begin() + '0');
    std::copy(std::begin(kFunctionKeys), std::end(kFunctionKeys), table.begin() + 0x70);
    return table;
}();

}  // namespace

uint16_t linuxKeyForVirtualKey(uint8_t virtualKey) {
    return kTable[virtualKey];
}

std::vector<uint16_t> linuxKeysOfTable() {
    std::vector<uint16_t> keys;
    for (uint16_t key : kTable) {
        if (key != KEY_RESERVED) {
            keys.push_back(key);
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace tx::common
