// The two virtual-key tables: every key a chord uses reaches both backends,
// and both tables cover the same keys.
#include "common/LinuxKeyTable.h"
#include "service/host/XKeysymTable.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <linux/input-event-codes.h>
#include <algorithm>

using tx::common::linuxKeyForVirtualKey;
using tx::common::linuxKeysOfTable;
using tx::service::keysymForVirtualKey;

// Each row ties one virtual key to the keysym and the Linux key code it must reach, and both
// lookups are checked per row. Streaming int(c.virtualKey) prints the key as a number rather than
// as a character, so a failing letter row still shows its code.
TEST(KeyTables, ChordKeysMapOntoBothBackends) {
    const struct {
        uint8_t virtualKey;
        unsigned long keysym;
        uint16_t linuxKey;
    } cases[] = {
        {0x11, XK_Control_L, KEY_LEFTCTRL},
        {0xA4, XK_Alt_L, KEY_LEFTALT},
        {0x5B, XK_Super_L, KEY_LEFTMETA},
        {0x09, XK_Tab, KEY_TAB},
        {0x73, XK_F4, KEY_F4},
        {'X', XK_x, KEY_X},
        {'C', XK_c, KEY_C},
        {'V', XK_v, KEY_V},
        {'Z', XK_z, KEY_Z},
        {'A', XK_a, KEY_A},
        {'F', XK_f, KEY_F},
        {'N', XK_n, KEY_N},
        {'P', XK_p, KEY_P},
        {'S', XK_s, KEY_S},
        {'E', XK_e, KEY_E},
        {'R', XK_r, KEY_R},
        {'D', XK_d, KEY_D},
        {'0', XK_0, KEY_0},
        {0x70, XK_F1, KEY_F1},
        {0x7B, XK_F12, KEY_F12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysymForVirtualKey(c.virtualKey), c.keysym) << int(c.virtualKey);
        EXPECT_EQ(linuxKeyForVirtualKey(c.virtualKey), c.linuxKey) << int(c.virtualKey);
    }
}

TEST(KeyTables, BothTablesCoverTheSameKeysAndLettersAreDistinct) {
    for (int vk = 0; vk < 256; ++vk) {
        // For every byte value, the X11 table yields keysym 0 exactly where the Linux table yields
        // KEY_RESERVED. A key mapped in one backend and unmapped in the other fails here with its
        // number.
        EXPECT_EQ(keysymForVirtualKey(vk) == 0, linuxKeyForVirtualKey(vk) == KEY_RESERVED) << vk;
    }
    std::vector<uint16_t> letters;
    for (char c = 'A'; c <= 'Z'; ++c) {
        letters.push_back(linuxKeyForVirtualKey(c));
    }
    // After sorting, adjacent_find finds no equal neighbours, which proves the 26 letters map to
    // 26 different Linux codes.
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(std::adjacent_find(letters.begin(), letters.end()), letters.end());

    const auto declared = linuxKeysOfTable();
    // Being sorted with no equal neighbours makes the declared list strictly ascending, and the
    // binary_search below needs that order.
    EXPECT_TRUE(std::is_sorted(declared.begin(), declared.end()));
    EXPECT_EQ(std::adjacent_find(declared.begin(), declared.end()), declared.end());
    // Every code the table can return must also be in the declared list.
    for (int vk = 0; vk < 256; ++vk) {
        if (linuxKeyForVirtualKey(vk) != KEY_RESERVED) {
            EXPECT_TRUE(
                std::binary_search(declared.begin(), declared.end(), linuxKeyForVirtualKey(vk)))
                << vk;
        }
    }
}
