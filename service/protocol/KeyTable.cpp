/*
 * Builds the key table of one profile from its eleven button assignments. build() walks the
 * buttons, maps each to its slot with slotOf(), and has buildSlot() fill that slot's 4-byte header
 * and 96-byte script in place. Codes found in the fixed header table need only a header. Key,
 * double-click, rapid-fire, macro and chord codes get a header that names a script length. Any
 * other code leaves both zero, as the table starts zeroed.
 */
#include "service/protocol/KeyTable.h"

#include "common/ButtonFunction.h"
#include "common/ProfileGroup.h"

#include <algorithm>

namespace tx::service {

namespace {

using common::ButtonAssignment;

// HID keyboard usages of the modifiers and keys of the host-action chords.
constexpr uint8_t kCtrl = 0xE0;
constexpr uint8_t kAlt = 0xE2;
constexpr uint8_t kWin = 0xE3;

struct Chord {
    uint8_t modifier;
    uint8_t key;
};

// Codes 64-72 and 80-85; {0, 0} for none.
Chord chordOf(uint8_t code) {
    static constexpr uint8_t kEditKeys[] = {0x1B, 0x06, 0x19, 0x1D, 0x04, 0x09, 0x11, 0x13, 0x16};
    static constexpr Chord kSystem[] = {{kAlt, 0x2B}, {kAlt, 0x3D}, {kWin, 0x0F},
                                        {kWin, 0x08}, {kWin, 0x15}, {kWin, 0x07}};
    // Codes 64-72 index kEditKeys by code - 64, so code 66 takes its third entry, always with the
    // Ctrl modifier.
    if (code >= 64 && code <= 72) {
        return {kCtrl, kEditKeys[code - 64]};
    }
    // Codes 80-85 index kSystem the same way: code 83 takes its fourth chord together with that
    // chord's own modifier.
    if (code >= 80 && code <= 85) {
        return kSystem[code - 80];
    }
    return {0, 0};
}

// Header of the codes that need no script; false for the others.
bool plainHeader(uint8_t code, uint8_t* h) {
    struct Row {
        uint8_t code;
        uint8_t bytes[4];
    };
    static constexpr Row kRows[] = {
        {1, {0x00, 0xF0, 0, 0}},  {2, {0x00, 0xF1, 0, 0}},  {3, {0x00, 0xF2, 0, 0}},
        {10, {0x00, 0xF4, 0, 0}}, {11, {0x00, 0xF3, 0, 0}}, {12, {0x71, 0x01, 0, 0}},
        {13, {0x71, 0x02, 0, 0}}, {48, {0x00, 0xF8, 0, 0}}, {49, {0x00, 0xF9, 0, 0}},
        {21, {0x04, 0, 0, 0xF0}}, {23, {0x04, 0, 0, 0xF5}}, {24, {0x04, 0, 0, 0xF6}},
        {50, {0x04, 0, 0, 0xF3}}, {51, {0x04, 0, 0, 0xF4}}, {32, {0x04, 0, 0, 0xCD}},
        {33, {0x04, 0, 0, 0xB7}}, {34, {0x04, 0, 0, 0xB6}}, {35, {0x04, 0, 0, 0xB5}},
        {37, {0x04, 0, 0, 0xE9}}, {38, {0x04, 0, 0, 0xEA}}, {39, {0x04, 0, 0, 0xE2}},
    };
    // Linear search over the rows; h is left untouched when no row matches.
    for (const Row& row : kRows) {
        if (row.code == code) {
            std::copy_n(row.bytes, 4, h);
            return true;
        }
    }
    return false;
}

void buildSlot(const ButtonAssignment& b, int button, uint8_t* h, uint8_t* e) {
    const auto s = static_cast<uint8_t>(KeyTable::slotOf(button));
    // A plain header returns before the switch, so the script of these codes stays zero.
    if (plainHeader(b.code, h)) {
        return;
    }
    const auto script = [&](std::initializer_list<uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), e);
    };
    const auto header = [&](uint8_t slot, uint8_t length) {
        h[0] = 0x53;
        h[1] = 0x00;
        h[2] = slot;
        h[3] = length;
    };
    switch (b.code) {
        case common::kCodeKey:
            // Buttons 0-9 only set the header's second byte, and the other three stay zero. Button
            // 10 gets a script instead, headed with slot 0x0E, which equals slotOf(10) = 14.
            if (button < 10) {
                h[1] = b.byte5();
            } else {
                header(0x0E, 0x06);
                script({0x00, 0x01, 0x00, b.byte5(), 0x80, b.byte5()});
            }
            return;
        case common::kCodeDoubleClick:
            header(s, 0x06);
            script({0x00, 0x02, 0x00, 0xF0, 0x80, 0xF0});
            return;
        case common::kCodeRapidFire: {
            // A nonzero byte5 picks 0xF0 and zero picks 0xF1; the chosen byte appears twice in the
            // script.
            const uint8_t t = b.byte5() != 0 ? 0xF0 : 0xF1;
            header(s, 0x06);
            script({0x00, b.paramA, 0x00, t, 0x80, t});
            return;
        }
        case common::kCodeMacro: {
            // A key list: as many pairs as the script has room for (47).
            const size_t room = (KeyTable::kScriptSize - 2) / 2;
            const size_t pairs =
                std::min<size_t>({b.paramB, room, ButtonAssignment::kKeyEventCount});
            header(s, static_cast<uint8_t>(2 + 2 * pairs));
            e[0] = 0x00;
            e[1] = b.paramA;
            std::copy_n(b.keys, 2 * pairs, e + 2);
            return;
        }
        default:
            break;
    }
    // Only codes the switch did not handle reach here; a key of 0 marks a code without a chord.
    if (const Chord chord = chordOf(b.code); chord.key != 0) {
        header(s, 0x0A);
        script({0x00, 0x01, 0x00, chord.modifier, 0x00, chord.key, 0x80, chord.key, 0x80,
                chord.modifier});
    }
    // Any other code: header and script stay zero.
}

}  // namespace

// slotOf maps buttons 0-9 to slots 0-9 and button 10 to slot 14, so slots 10-13 and 15 stay all
// zero in the returned table.
KeyTable KeyTable::build(const common::ProfileGroup& group) {
    KeyTable table;
    for (int i = 0; i < kButtons; ++i) {
        const size_t slot = static_cast<size_t>(slotOf(i));
        buildSlot(group.buttons[i], i, &table.headers[slot * kHeaderSize],
                  &table.scripts[slot * kScriptSize]);
    }
    return table;
}

}  // namespace tx::service
