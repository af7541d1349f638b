/*
 * Keeps one table of button function codes, each row holding a language key, the fixed four device
 * bytes, who carries the function out and whether validation keeps the code; every lookup is a
 * linear search of that table by code. encode starts from a row's fixed bytes and fills in the
 * parameters the record holds for the key, macro, rapid fire, DPI shift and gun fire codes. decode
 * goes the other way: where several codes share a first byte, it uses the second, third or fourth
 * byte to tell them apart, and otherwise it takes the first match in kDecodeOrder.
 */
#include "common/ButtonFunction.h"

#include "common/ProfileGroup.h"

#include <algorithm>
#include <iterator>

namespace tx::common {

namespace {

// One table row; a code with no row is unknown to every function here.
struct Row {
    uint8_t code;
    const char* name;
    DeviceCode device;  // fixed part; the codes with parameters fill theirs in
    Executor executor;
    bool valid;
};

constexpr Executor M = Executor::Mouse;
constexpr Executor S = Executor::Service;
constexpr Executor N = Executor::Nobody;

// Codes are unique, so a lookup finds at most one row; code 96 has a row but is marked invalid, so
// validation replaces it even though decode can still report it.
constexpr Row kRows[] = {
    {1, "CLICK", {0x81, 0, 0, 0}, M, true},
    {2, "MENU", {0x82, 0, 0, 0}, M, true},
    {3, "MIDDLE", {0x83, 0, 0, 0}, M, true},
    {4, "DBCLICK", {0x92, 0x02, 0x0A, 0}, M, true},
    {5, nullptr, {0x90, 0, 0, 0}, M, true},
    {6, "MACROCOMMAND", {0x91, 0, 0, 0}, M, true},
    {7, "OFFBUTTON", {0, 0, 0, 0}, N, true},
    {9, "XSHOOT", {0x99, 0, 0, 0}, M, true},
    {10, "BUTTON4", {0x85, 0, 0, 0}, M, true},
    {11, "BUTTON5", {0x84, 0, 0, 0}, M, true},
    {12, "DPIUP", {0x8A, 0, 0, 0}, M, true},
    {13, "DPIDOWN", {0x89, 0, 0, 0}, M, true},
    {14, "DPISWITCH", {0x88, 0, 0, 0}, M, true},
    {15, "DPISHIFT", {0x9A, 0x01, 0, 0}, M, true},
    {21, "GAMEKEY", {0, 0, 0, 0}, N, true},
    {23, "PROFILEUP", {0x94, 0, 0, 0}, M, true},
    {24, "PROFILEDOWN", {0x95, 0, 0, 0}, M, true},
    {25, nullptr, {0x8D, 0, 0, 0}, M, true},
    {32, "PLAYPAUSE", {0x8E, 0x01, 0xCD, 0}, M, true},
    {33, "STOP", {0x8E, 0x01, 0xB7, 0}, M, true},
    {34, "PREVIOUS", {0x8E, 0x01, 0xB6, 0}, M, true},
    {35, "NEXT", {0x8E, 0x01, 0xB5, 0}, M, true},
    {36, nullptr, {0, 0, 0, 0}, N, true},
    {37, "VOLUMEUP", {0x8E, 0x01, 0xE9, 0}, M, true},
    {38, "VOLUMEDOWN", {0x8E, 0x01, 0xEA, 0}, M, true},
    {39, "MUTE", {0x8E, 0x01, 0xE2, 0}, M, true},
    {48, "SCROLLUP", {0x8B, 0, 0, 0}, M, true},
    {49, "SCROLLDOWN", {0x8C, 0, 0, 0}, M, true},
    {50, "SCROLLLEFT", {0, 0, 0, 0}, N, true},
    {51, "SCROLLRIGHT", {0, 0, 0, 0}, N, true},
    {64, "CUT", {0x8E, 0x01, 0xFF, 64}, S, true},
    {65, "COPY", {0x8E, 0x01, 0xFF, 65}, S, true},
    {66, "PASTE", {0x8E, 0x01, 0xFF, 66}, S, true},
    {67, "UNDO", {0x8E, 0x01, 0xFF, 67}, S, true},
    {68, "SELECTALL", {0x8E, 0x01, 0xFF, 68}, S, true},
    {69, "FIND", {0x8E, 0x01, 0xFF, 69}, S, true},
    {70, "NEW", {0x8E, 0x01, 0xFF, 70}, S, true},
    {71, "PRINT", {0x8E, 0x01, 0xFF, 71}, S, true},
    {72, "SAVE", {0x8E, 0x01, 0xFF, 72}, S, true},
    {80, "SWAP_WINDOWS", {0x8E, 0x01, 0xFF, 80}, S, true},
    {81, "CLOSE_WINDOWS", {0x8E, 0x01, 0xFF, 81}, S, true},
    {82, "LOCK_PC", {0x8E, 0x01, 0xFF, 82}, S, true},
    {83, "OPEN_EXPLORER", {0x8E, 0x01, 0xFF, 83}, S, true},
    {84, "RUN", {0x8E, 0x01, 0xFF, 84}, S, true},
    {85, "SHOW_DESKTOP", {0x8E, 0x01, 0xFF, 85}, S, true},
    {96, "DPIFUN", {0x30, 0, 0, 0}, M, false},
    {99, "HANDSWITCH", {0x9B, 0x08, 0, 0}, M, true},
    {100, "LEDSWITCH", {0x9B, 0x04, 0, 0}, M, true},
    {101, "GUNFIREKEY", {0x9F, 0, 0, 0}, M, true},
    {113, "SHIFT1", {0x9C, 0, 0, 0}, M, true},
    {114, "SHIFT2", {0x9C, 0, 1, 0}, M, true},
    {115, "SHIFT3", {0x9C, 0, 2, 0}, M, true},
    {116, "SHIFT4", {0x9C, 0, 3, 0}, M, true},
    {117, "SHIFT5", {0x9C, 0, 4, 0}, M, true},
};

// Which code a device code's first byte stands for, when several share it:
// the first of this order wins.
constexpr uint8_t kDecodeOrder[] = {1,  2,  3,  10,  11,  14,  13,  12,  15,  48, 49, 25, 23,
                                    24, 64, 65, 66,  67,  68,  69,  70,  71,  72, 80, 81, 83,
                                    84, 85, 82, 33,  32,  34,  35,  37,  38,  39, 5,  6,  4,
                                    9,  7,  96, 113, 114, 115, 116, 117, 100, 99, 101};

// Indexed by button number minus one; buttons 10 and 11 default to code 0, which has no row.
constexpr uint8_t kDefaultCodes[ProfileGroup::kButtons] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};

// Returns nullptr for a code not in the table, so callers fall back to empty bytes, no name or
// Nobody.
const Row* row(uint8_t code) {
    const auto it = std::find_if(std::begin(kRows), std::end(kRows),
                                 [code](const Row& r) { return r.code == code; });
    return it == std::end(kRows) ? nullptr : it;
}

// Levels 1-4 pick from the table, e.g. level 2 gives 3; any other level, including 0, gives 0.
uint8_t dpiShiftValue(uint8_t level) {
    static constexpr uint8_t kValues[] = {2, 3, 6, 0x26};
    return level >= 1 && level <= 4 ? kValues[level - 1] : 0;
}

}  // namespace

// Unknown codes and listed codes marked invalid both give false.
bool ButtonFunction::isValid(uint8_t code) {
    const Row* r = row(code);
    return r && r->valid;
}

const char* ButtonFunction::nameKey(uint8_t code) {
    const Row* r = row(code);
    return r ? r->name : nullptr;
}

Executor ButtonFunction::executor(uint8_t code) {
    const Row* r = row(code);
    return r ? r->executor : Executor::Nobody;
}

// For example, button 8 gives 100, and button 0 or 12 gives 0.
uint8_t ButtonFunction::defaultCode(int button) {
    return button >= 1 && button <= ProfileGroup::kButtons ? kDefaultCodes[button - 1] : 0;
}

DeviceCode ButtonFunction::encodeMacro(const ButtonAssignment& record, uint8_t slot,
                                       uint16_t loops) {
    // The second byte ORs the slot with the top two bits of parameter B, so the slot must stay
    // within bits 0-5; the loop count is split low byte first, e.g. 300 gives 0x2C then 0x01.
    return {0x91, uint8_t(slot | (record.paramB & 0xC0)), uint8_t(loops & 0xFF),
            uint8_t(loops >> 8)};
}

DeviceCode ButtonFunction::encode(const ButtonAssignment& record) {
    const Row* r = row(record.code);
    // Unknown codes encode as four zero bytes.
    if (!r) {
        return {0, 0, 0, 0};
    }
    DeviceCode d = r->device;
    switch (record.code) {
        case kCodeKey:
            // The key's byte goes into the third byte of the row's fixed prefix.
            d[2] = record.byte5();
            break;
        case kCodeMacro: {
            // A loop count of 0 becomes 1; a continuous macro sends 0xFFFF, which fills both loop
            // bytes.
            const uint16_t loops = record.number == ButtonAssignment::kContinuousMacro
                                       ? 0xFFFF
                                       : std::max<uint16_t>(record.paramA, 1);
            return encodeMacro(record, record.paramB & 0x3F, loops);
        }
        case kCodeRapidFire:
            // All four bytes are replaced, and parameter B is stored in tenths, truncated: 125
            // sends 12, which decode reads back as 120.
            d = {0x99, record.byte5(), record.paramA, uint8_t(record.paramB / 10)};
            break;
        case kCodeDpiShift:
            // The same value goes into both the third and the fourth byte.
            d[2] = d[3] = dpiShiftValue(record.paramA);
            break;
        case kCodeGunFire:
            // Gun fire puts parameter A first and the key byte last, the reverse of the rapid fire
            // order.
            d = {0x9F, record.paramA, uint8_t(record.paramB / 10), record.byte5()};
            break;
        default:
            break;
    }
    return d;
}

// The record is written only after a code is found, and only the fields that code carries; the
// other fields keep their values.
bool ButtonFunction::decode(const DeviceCode& device, ButtonAssignment& record) {
    uint8_t code = 0;
    if (device[0] == 0x8E) {
        // A third byte of 0xFF marks a service command whose code is taken as is from the fourth
        // byte.
        if (device[2] == 0xFF) {
            code = device[3];
        } else {
            // Media functions are told apart by their third byte, e.g. 0xB7 gives code 33.
            const auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const Row& r) {
                return r.device[0] == 0x8E && r.device[2] == device[2];
            });
            if (it == std::end(kRows)) {
                return false;
            }
            code = it->code;
        }
    } else if (device[0] == 0x9B) {
        // The second byte picks the function: 4 gives 100, 8 gives 99, and anything else does not
        // match.
        if (device[1] != 4 && device[1] != 8) {
            return false;
        }
        code = device[1] == 4 ? kCodeLedSwitch : kCodeHandSwitch;
    } else if (device[0] == 0x9C && device[2] <= 4) {
        // The shift level is the third byte; the first-byte rule alone would
        // turn every shift into the first one.
        code = uint8_t(kCodeShift1 + device[2]);
    } else {
        // Every code in kDecodeOrder has a row, so row(c) is never null here; for example, a 0x9C
        // first byte with a third byte above 4 reaches this search and decodes as 113, the first
        // 0x9C code in the order.
        const auto it = std::find_if(std::begin(kDecodeOrder), std::end(kDecodeOrder),
                                     [&](uint8_t c) { return row(c)->device[0] == device[0]; });
        if (it == std::end(kDecodeOrder)) {
            return false;
        }
        code = *it;
    }
    record.code = code;
    switch (code) {
        case kCodeMacro:
            // A macro keeps the whole second byte, slot and top bits together; the loop count is
            // not read back.
            record.paramB = device[1];
            break;
        case kCodeKey:
            record.setByte5(device[2]);
            break;
        case kCodeGunFire:
            record.paramA = device[1];
            // The stored tenths are multiplied back into a byte, e.g. 12 gives 120.
            record.paramB = uint8_t(device[2] * 10);
            record.setByte5(device[3]);
            break;
        case kCodeRapidFire:
            record.setByte5(device[1]);
            record.paramA = device[2];
            record.paramB = uint8_t(device[3] * 10);
            break;
        default:
            break;
    }
    return true;
}

}  // namespace tx::common
