// The button function code table: validity, device codes and read-back.
#include "common/ButtonFunction.h"

#include <gtest/gtest.h>
#include <cstring>
#include <set>

using namespace tx::common;

namespace {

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
    EXPECT_EQ(ButtonFunction::nameKey(kCodeKey), nullptr);
    EXPECT_EQ(ButtonFunction::nameKey(200), nullptr);
    EXPECT_EQ(ButtonFunction::executor(66), Executor::Service);
    EXPECT_EQ(ButtonFunction::executor(kCodeGameKey), Executor::Nobody);
    EXPECT_EQ(ButtonFunction::executor(kCodeProfileUp), Executor::Mouse);
    const uint8_t defaults[] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};
    for (int b = 1; b <= 11; ++b) {
        EXPECT_EQ(ButtonFunction::defaultCode(b), defaults[b - 1]);
    }
}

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
    for (DeviceCode none : {DeviceCode{0x8E, 0x01, 0x12, 0}, DeviceCode{0x9B, 0x02, 0, 0},
                            DeviceCode{0x77, 0, 0, 0}}) {
        ButtonAssignment r = record(kCodeMiddle, 4, 5, 6);
        EXPECT_FALSE(ButtonFunction::decode(none, r));
        EXPECT_EQ(r.code, kCodeMiddle);
        EXPECT_EQ(r.paramA, 4);
    }
}

TEST(ButtonFunctionTest, DecodeRestoresTheParametersItCarries) {
    ButtonAssignment r = record(kCodeClick);
    ASSERT_TRUE(ButtonFunction::decode({0x91, 0x85, 3, 0}, r));
    EXPECT_EQ(r.code, kCodeMacro);
    EXPECT_EQ(r.paramB, 0x85);

    ASSERT_TRUE(ButtonFunction::decode({0x90, 0, 0x1E, 0}, r));
    EXPECT_EQ(r.code, kCodeKey);
    EXPECT_EQ(r.byte5(), 0x1E);

    ASSERT_TRUE(ButtonFunction::decode({0x9F, 7, 12, 0x2C}, r));
    EXPECT_EQ(r.code, kCodeGunFire);
    EXPECT_EQ(r.paramA, 7);
    EXPECT_EQ(r.paramB, 120);
    EXPECT_EQ(r.byte5(), 0x2C);

    ASSERT_TRUE(ButtonFunction::decode({0x99, 1, 3, 5}, r));
    EXPECT_EQ(r.code, kCodeRapidFire);
    EXPECT_EQ(r.byte5(), 1);
    EXPECT_EQ(r.paramA, 3);
    EXPECT_EQ(r.paramB, 50);

    // Every valid code with a device code of its own survives the round trip.
    for (int c = 1; c < 256; ++c) {
        const ButtonAssignment original = record(uint8_t(c), 2, 20, 0x10);
        const DeviceCode d = ButtonFunction::encode(original);
        if (!ButtonFunction::isValid(uint8_t(c)) || d == DeviceCode{0, 0, 0, 0}) {
            continue;
        }
        ButtonAssignment back = record(kCodeClick, 2, 20, 0x10);
        ASSERT_TRUE(ButtonFunction::decode(d, back)) << c;
        EXPECT_EQ(back.code, c);
    }
}

}  // namespace
