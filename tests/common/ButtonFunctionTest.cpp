// The button function code table: validity, device codes and read-back.
#include "common/ButtonFunction.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

using namespace tx::common;

namespace {

// Builds a record for the code under test. The memset clears every byte first, keys and padding
// included, so a comparison or encode never sees leftovers from the stack. The button number
// defaults to 1, and parameters A, B and byte 5 default to 0.
ButtonAssignment record(uint8_t code, uint8_t a = 0, uint8_t b = 0, uint8_t byte5 = 0,
                        uint8_t number = 1) {
    ButtonAssignment r;
    std::memset(&r, 0, sizeof r);
    r.number = number;
    r.code = code;
    r.paramA = a;
    r.paramB = b;
    r.setByte5(byte5);
    return r;
}

// Checks isValid against a hand-written set for all 256 byte values. The set is the only source
// here, so a code can have a name and a device code, such as 96 (DPIFUN) below, and still be
// outside it.
TEST(ButtonFunctionTest, ValidSetIsExactlyTheDocumentedOne) {
    std::set<int> expected = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14, 15, 21,  23, 24,
                              25, 32, 33, 34, 35, 36, 37, 38, 39, 48, 49, 50, 51, 99, 100, 101};
    for (int c = 64; c <= 72; ++c)
        expected.insert(c);
    for (int c = 80; c <= 85; ++c)
        expected.insert(c);
    for (int c = 113; c <= 117; ++c)
        expected.insert(c);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(ButtonFunction::isValid(uint8_t(c)), expected.count(c) == 1) << c;
    }
    EXPECT_STREQ(ButtonFunction::nameKey(kCodeDpiFun), "DPIFUN");
    EXPECT_STREQ(ButtonFunction::nameKey(70), "NEW");
    // The key code has no name key, and neither has an unknown code such as 200; both give
    // nullptr, not an empty string.
    EXPECT_EQ(ButtonFunction::nameKey(kCodeKey), nullptr);
    EXPECT_EQ(ButtonFunction::nameKey(200), nullptr);
    EXPECT_EQ(ButtonFunction::executor(66), Executor::Service);
    EXPECT_EQ(ButtonFunction::executor(kCodeGameKey), Executor::Nobody);
    EXPECT_EQ(ButtonFunction::executor(kCodeProfileUp), Executor::Mouse);
    // Default codes for buttons 1 to 11. Buttons 10 and 11 default to 0; DataFilesTest expects the
    // same list in the shipped Mouse.ini.
    const uint8_t defaults[] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(ButtonFunction::defaultCode(b), defaults[b - 1]);
    }
}

// Every row of the code table, typed in once from the table itself (not
// derived from the code under test), so that a wrong byte, name or executor
// in any row fails. The record carries parameter A = 2, parameter B = 0x47
// and byte 5 = 0x1E, so the rows with parameters show where each one goes.
TEST(ButtonFunctionTest, EveryRowOfTheCodeTable) {
    constexpr Executor M = Executor::Mouse;
    constexpr Executor S = Executor::Service;
    constexpr Executor N = Executor::Nobody;
    struct Row {
        uint8_t code;
        const char* name;
        DeviceCode device;
        Executor executor;
        uint8_t readBack;  // the code the device code reads back as
    } rows[] = {
        {1, "CLICK", {0x81, 0, 0, 0}, M, 1},
        {2, "MENU", {0x82, 0, 0, 0}, M, 2},
        {3, "MIDDLE", {0x83, 0, 0, 0}, M, 3},
        {4, "DBCLICK", {0x92, 0x02, 0x0A, 0}, M, 4},
        {5, nullptr, {0x90, 0, 0x1E, 0}, M, 5},
        {6, "MACROCOMMAND", {0x91, 0x47, 0x02, 0x00}, M, 6},
        {7, "OFFBUTTON", {0, 0, 0, 0}, N, 7},
        {9, "XSHOOT", {0x99, 0x1E, 0x02, 0x07}, M, 9},
        {10, "BUTTON4", {0x85, 0, 0, 0}, M, 10},
        {11, "BUTTON5", {0x84, 0, 0, 0}, M, 11},
        {12, "DPIUP", {0x8A, 0, 0, 0}, M, 12},
        {13, "DPIDOWN", {0x89, 0, 0, 0}, M, 13},
        {14, "DPISWITCH", {0x88, 0, 0, 0}, M, 14},
        {15, "DPISHIFT", {0x9A, 0x01, 0x03, 0x03}, M, 15},
        {21, "GAMEKEY", {0, 0, 0, 0}, N, 7},
        {23, "PROFILEUP", {0x94, 0, 0, 0}, M, 23},
        {24, "PROFILEDOWN", {0x95, 0, 0, 0}, M, 24},
        {25, nullptr, {0x8D, 0, 0, 0}, M, 25},
        {32, "PLAYPAUSE", {0x8E, 0x01, 0xCD, 0}, M, 32},
        {33, "STOP", {0x8E, 0x01, 0xB7, 0}, M, 33},
        {34, "PREVIOUS", {0x8E, 0x01, 0xB6, 0}, M, 34},
        {35, "NEXT", {0x8E, 0x01, 0xB5, 0}, M, 35},
        {36, nullptr, {0, 0, 0, 0}, N, 7},
        {37, "VOLUMEUP", {0x8E, 0x01, 0xE9, 0}, M, 37},
        {38, "VOLUMEDOWN", {0x8E, 0x01, 0xEA, 0}, M, 38},
        {39, "MUTE", {0x8E, 0x01, 0xE2, 0}, M, 39},
        {48, "SCROLLUP", {0x8B, 0, 0, 0}, M, 48},
        {49, "SCROLLDOWN", {0x8C, 0, 0, 0}, M, 49},
        {50, "SCROLLLEFT", {0, 0, 0, 0}, N, 7},
        {51, "SCROLLRIGHT", {0, 0, 0, 0}, N, 7},
        {64, "CUT", {0x8E, 0x01, 0xFF, 0x40}, S, 64},
        {65, "COPY", {0x8E, 0x01, 0xFF, 0x41}, S, 65},
        {66, "PASTE", {0x8E, 0x01, 0xFF, 0x42}, S, 66},
        {67, "UNDO", {0x8E, 0x01, 0xFF, 0x43}, S, 67},
        {68, "SELECTALL", {0x8E, 0x01, 0xFF, 0x44}, S, 68},
        {69, "FIND", {0x8E, 0x01, 0xFF, 0x45}, S, 69},
        {70, "NEW", {0x8E, 0x01, 0xFF, 0x46}, S, 70},
        {71, "PRINT", {0x8E, 0x01, 0xFF, 0x47}, S, 71},
        {72, "SAVE", {0x8E, 0x01, 0xFF, 0x48}, S, 72},
        {80, "SWAP_WINDOWS", {0x8E, 0x01, 0xFF, 0x50}, S, 80},
        {81, "CLOSE_WINDOWS", {0x8E, 0x01, 0xFF, 0x51}, S, 81},
        {82, "LOCK_PC", {0x8E, 0x01, 0xFF, 0x52}, S, 82},
        {83, "OPEN_EXPLORER", {0x8E, 0x01, 0xFF, 0x53}, S, 83},
        {84, "RUN", {0x8E, 0x01, 0xFF, 0x54}, S, 84},
        {85, "SHOW_DESKTOP", {0x8E, 0x01, 0xFF, 0x55}, S, 85},
        {96, "DPIFUN", {0x30, 0, 0, 0}, M, 96},
        {99, "HANDSWITCH", {0x9B, 0x08, 0, 0}, M, 99},
        {100, "LEDSWITCH", {0x9B, 0x04, 0, 0}, M, 100},
        {101, "GUNFIREKEY", {0x9F, 0x02, 0x07, 0x1E}, M, 101},
        // Read back by their level (the third byte), not all as the first.
        {113, "SHIFT1", {0x9C, 0, 0, 0}, M, 113},
        {114, "SHIFT2", {0x9C, 0, 1, 0}, M, 114},
        {115, "SHIFT3", {0x9C, 0, 2, 0}, M, 115},
        {116, "SHIFT4", {0x9C, 0, 3, 0}, M, 116},
        {117, "SHIFT5", {0x9C, 0, 4, 0}, M, 117},
    };
    std::set<int> listed;
    for (const Row& row : rows) {
        listed.insert(row.code);
        // The same non-zero parameters go into every row, so a row that ignores them (CLICK,
        // DBCLICK) must still give its fixed bytes. A row that uses them shows where each lands:
        // for code 9, byte 5 (0x1E) comes first, A (2) second, and B (0x47 = 71) is divided by ten
        // to 7.
        const ButtonAssignment r = record(row.code, 2, 0x47, 0x1E);
        const std::string code = std::to_string(row.code);
        EXPECT_EQ(ButtonFunction::encode(r), row.device) << code;
        if (row.name) {
            EXPECT_STREQ(ButtonFunction::nameKey(row.code), row.name) << code;
        } else {
            EXPECT_EQ(ButtonFunction::nameKey(row.code), nullptr) << code;
        }
        EXPECT_EQ(ButtonFunction::executor(row.code), row.executor) << code;
        // Decoding starts from MIDDLE (3), not from the row's own code. A decode that left the
        // code unchanged therefore fails every row except MIDDLE's.
        ButtonAssignment back = record(kCodeMiddle);
        EXPECT_TRUE(ButtonFunction::decode(row.device, back)) << code;
        // The all-zero device code of OFFBUTTON, GAMEKEY, 36, SCROLLLEFT and SCROLLRIGHT reads
        // back as 7 in every case. That is why those rows expect 7 rather than their own code.
        EXPECT_EQ(back.code, row.readBack) << code;
    }
    // Any code missing from the table must have no name, be run by nobody, and encode to all zeros
    // even with parameters set.
    for (int c = 0; c < 256; ++c) {
        if (!listed.count(c)) {
            EXPECT_EQ(ButtonFunction::nameKey(uint8_t(c)), nullptr) << c;
            EXPECT_EQ(ButtonFunction::executor(uint8_t(c)), N) << c;
            EXPECT_EQ(ButtonFunction::encode(record(uint8_t(c), 2, 0x47, 0x1E)),
                      (DeviceCode{0, 0, 0, 0}))
                << c;
        }
    }
}

// Parameter handling with values other than the table's. Rapid fire 3, 55, byte 5 = 1 gives {0x99,
// 1, 3, 5}, so 55 / 10 = 5 and the remainder is dropped. DPI shift A = 0 and A = 5 both give zero
// level bytes. For a macro, A = 0 is sent as 1 in the third byte. Button number 0xFF puts 0xFF
// into the last two bytes.
TEST(ButtonFunctionTest, EncodeGivesTheDeviceCode) {
    struct Case {
        ButtonAssignment r;
        DeviceCode device;
    } cases[] = {
        {record(kCodeClick), {0x81, 0, 0, 0}},
        {record(kCodeDoubleClick), {0x92, 0x02, 0x0A, 0}},
        {record(kCodeKey, 1, 1, 0x04), {0x90, 0, 0x04, 0}},
        {record(kCodeOff), {0, 0, 0, 0}},
        {record(kCodeGameKey), {0, 0, 0, 0}},
        {record(kCodeScrollLeft), {0, 0, 0, 0}},
        {record(kCodeRapidFire, 3, 55, 1), {0x99, 1, 3, 5}},
        {record(kCodeDpiShift, 3), {0x9A, 0x01, 0x06, 0x06}},
        {record(kCodeDpiShift, 4), {0x9A, 0x01, 0x26, 0x26}},
        {record(kCodeDpiShift, 0), {0x9A, 0x01, 0, 0}},
        {record(kCodeDpiShift, 5), {0x9A, 0x01, 0, 0}},
        {record(kCodeVolumeUp), {0x8E, 0x01, 0xE9, 0}},
        {record(kCodeNew), {0x8E, 0x01, 0xFF, 0x46}},
        {record(kCodeShowDesktop), {0x8E, 0x01, 0xFF, 85}},
        {record(kCodeDpiFun), {0x30, 0, 0, 0}},
        {record(kCodeHandSwitch), {0x9B, 0x08, 0, 0}},
        {record(kCodeLedSwitch), {0x9B, 0x04, 0, 0}},
        {record(kCodeGunFire, 7, 123, 0x2C), {0x9F, 7, 12, 0x2C}},
        {record(115), {0x9C, 0, 2, 0}},
        {record(kCodeMacro, 5, 0x83), {0x91, 0x83, 5, 0}},
        {record(kCodeMacro, 0, 0x42), {0x91, 0x42, 1, 0}},
        {record(kCodeMacro, 5, 0x02, 0, 0xFF), {0x91, 0x02, 0xFF, 0xFF}},
        {record(0xFF), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonFunction::encode(c.r), c.device) << int(c.r.code);
    }
    // encodeMacro takes an extra value and a 16-bit number. 0x1234 lands low byte first as 0x34,
    // 0x12. With parameter B 0xC5 and the value 3, the second byte is expected to be 0xC3.
    EXPECT_EQ(ButtonFunction::encodeMacro(record(kCodeMacro, 9, 0xC5), 3, 0x1234),
              (DeviceCode{0x91, 0xC3, 0x34, 0x12}));
}

TEST(ButtonFunctionTest, DecodeFollowsTheReadBackRules) {
    struct Case {
        DeviceCode device;
        uint8_t code;
    } cases[] = {
        {{0x8E, 0x01, 0xFF, 0x46}, kCodeNew},
        {{0x8E, 0x01, 0xE9, 0x00}, kCodeVolumeUp},
        {{0x8E, 0x01, 0xCD, 0x00}, kCodePlayPause},
        {{0x9B, 0x04, 0, 0}, kCodeLedSwitch},
        {{0x9B, 0x08, 0, 0}, kCodeHandSwitch},
        {{0x00, 0, 0, 0}, kCodeOff},
        {{0x85, 0, 0, 0}, kCodeButton4},
        {{0x9A, 0x01, 0x06, 0x06}, kCodeDpiShift},
        {{0x30, 0, 0, 0}, kCodeDpiFun},
        {{0x9C, 0, 0, 0}, 113},
        {{0x9C, 0, 4, 0}, 117},
        {{0x94, 0, 0, 0}, kCodeProfileUp},
    };
    for (const Case& c : cases) {
        ButtonAssignment r = record(kCodeClick);
        EXPECT_TRUE(ButtonFunction::decode(c.device, r));
        EXPECT_EQ(r.code, c.code);
    }
    // Device codes outside the table make decode return false. Examples are the 0x8E prefix with
    // an unknown third byte, 0x9B with neither 0x04 nor 0x08, and an unknown first byte. Code and
    // parameter A must stay as they were.
    for (DeviceCode none : {DeviceCode{0x8E, 0x01, 0x12, 0}, DeviceCode{0x9B, 0x02, 0, 0},
                            DeviceCode{0x77, 0, 0, 0}}) {
        ButtonAssignment r = record(kCodeMiddle, 4, 5, 6);
        EXPECT_FALSE(ButtonFunction::decode(none, r));
        EXPECT_EQ(r.code, kCodeMiddle);
        EXPECT_EQ(r.paramA, 4);
    }
}

// One record is decoded into repeatedly, so each step also checks that the fields it sets
// overwrite the previous step's values.
TEST(ButtonFunctionTest, DecodeRestoresTheParametersItCarries) {
    ButtonAssignment r = record(kCodeClick);
    ASSERT_TRUE(ButtonFunction::decode({0x91, 0x85, 3, 0}, r));
    EXPECT_EQ(r.code, kCodeMacro);
    EXPECT_EQ(r.paramB, 0x85);

    // The key code's only parameter comes back through byte 5, from the device code's third byte.
    ASSERT_TRUE(ButtonFunction::decode({0x90, 0, 0x1E, 0}, r));
    EXPECT_EQ(r.code, kCodeKey);
    EXPECT_EQ(r.byte5(), 0x1E);

    ASSERT_TRUE(ButtonFunction::decode({0x9F, 7, 12, 0x2C}, r));
    EXPECT_EQ(r.code, kCodeGunFire);
    EXPECT_EQ(r.paramA, 7);
    // The device stores B in tens: 12 reads back as 120. A record encoded with B = 123 therefore
    // returns 120, not 123.
    EXPECT_EQ(r.paramB, 120);
    EXPECT_EQ(r.byte5(), 0x2C);

    ASSERT_TRUE(ButtonFunction::decode({0x99, 1, 3, 5}, r));
    EXPECT_EQ(r.code, kCodeRapidFire);
    EXPECT_EQ(r.byte5(), 1);
    EXPECT_EQ(r.paramA, 3);
    // Rapid fire reads its bytes in the encode order: byte 5, A, then B as 5 × 10 = 50.
    EXPECT_EQ(r.paramB, 50);

    // Every valid code with a device code of its own survives the round trip.
    for (int c = 1; c < 256; ++c) {
        const ButtonAssignment original = record(uint8_t(c), 2, 20, 0x10);
        const DeviceCode d = ButtonFunction::encode(original);
        // Skips codes outside the valid set. Also skips those that encode to all zeros, because
        // all zeros decodes to 7 whatever code produced it.
        if (!ButtonFunction::isValid(uint8_t(c)) || d == DeviceCode{0, 0, 0, 0}) {
            continue;
        }
        // The starting record already holds the same parameters. A failure here can only come from
        // the code, not from a parameter mismatch.
        ButtonAssignment back = record(kCodeClick, 2, 20, 0x10);
        ASSERT_TRUE(ButtonFunction::decode(d, back)) << c;
        EXPECT_EQ(back.code, c);
    }
}

}  // namespace
