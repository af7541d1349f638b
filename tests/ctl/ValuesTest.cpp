// The words tx90r4ctl takes for the mouse's values, and the words it shows:
// each accepted form, each refused one, and the way back.
#include "MouseValues.h"

#include "common/ButtonFunction.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tx::ctl;

namespace {

// Levels rise by 250 from 250 at level 1 to 2000 at level 8, then by 500 to 4000 at level 12;
// 2250, 4500, 300 and values at or below 0 are refused, and each accepted DPI maps back to itself.
TEST(CtlValues, DpiWordsAreTheLevelsTheMouseOffers) {
    const struct {
        int dpi;
        std::optional<int> level;
    } cases[] = {{250, 1},
                 {2000, 8},
                 {2500, 9},
                 {4000, 12},
                 {1750, 7},
                 {0, std::nullopt},
                 {-250, std::nullopt},
                 {2250, std::nullopt},
                 {4500, std::nullopt},
                 {300, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(values::levelOfDpi(c.dpi), c.level) << c.dpi;
        if (c.level) {
            EXPECT_EQ(values::dpiOfLevel(*c.level), c.dpi) << "the way back";
        }
    }
    // Every accepted value in level order, separated by single spaces.
    EXPECT_EQ(values::dpiChoices(),
              QStringLiteral("250 500 750 1000 1250 1500 1750 2000 2500 3000 3500 4000"));
}

// Each code times its rate in hertz is 1000, e.g. 250 Hz is code 4; any other rate is refused.
TEST(CtlValues, ReportRatesByHertzAndBack) {
    const struct {
        int hertz;
        std::optional<int> code;
    } cases[] = {
        {1000, 1},           {500, 2}, {250, 4}, {125, 8}, {0, std::nullopt}, {333, std::nullopt},
        {2000, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(values::rateOfHertz(c.hertz), c.code) << c.hertz;
        if (c.code) {
            EXPECT_EQ(values::hertzOfRate(*c.code), c.hertz);
        }
    }
    EXPECT_EQ(values::hertzOfRate(3), 0) << "a code the mouse lacks shows as 0";
    EXPECT_EQ(values::hertzOfRate(0), 0);
}

// "LedColor" keeps red in its low byte; the words are #RRGGBB.
TEST(CtlValues, ColoursAsRedGreenBlueWords) {
    // The # is optional and the digits may be either case; #102030 keeps red 0x10 in the low byte,
    // giving 0x302010.
    const struct {
        const char* text;
        std::optional<int32_t> stored;
    } cases[] = {{"#102030", 0x302010},
                 {"102030", 0x302010},
                 {"#FFffFF", 0xFFFFFF},
                 {"#000000", 0},
                 {"#12345", std::nullopt},
                 {"#1234567", std::nullopt},
                 {"#GG0000", std::nullopt},
                 {"", std::nullopt},
                 {"#", std::nullopt},
                 {"-12345", std::nullopt},
                 // Six characters, but not six hexadecimal digits.
                 {"+12345", std::nullopt},
                 {"# 12345", std::nullopt},
                 {"12345 ", std::nullopt},
                 {"#0x12ab", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(values::colourOf(QString::fromLatin1(c.text)), c.stored) << c.text;
    }
    EXPECT_EQ(values::colourText(0x302010), QStringLiteral("#102030"));
}

// Names match in any letter case and the numbers 1 to 4 also work; a shortened name such as breath
// is refused.
TEST(CtlValues, LightingModesByNameOrNumber) {
    const struct {
        const char* text;
        std::optional<int> mode;
    } cases[] = {{"steady", 1},       {"Breathing", 2},   {"CYCLE", 3},
                 {"flashing", 4},     {"3", 3},           {"5", std::nullopt},
                 {"0", std::nullopt}, {"", std::nullopt}, {"breath", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(values::modeOf(QString::fromLatin1(c.text)), c.mode) << c.text;
    }
    // Unknown numbers are shown as mode N rather than refused.
    EXPECT_EQ(values::modeName(2), QStringLiteral("breathing"));
    EXPECT_EQ(values::modeName(6), QStringLiteral("mode 6"));
}

// Only functions without parameters can be given here: a key, a macro,
// rapid fire or DPI shift need the window's dialogs.
TEST(CtlValues, ButtonFunctionsByNameAndAlias) {
    using namespace tx::common;
    // Names match in any letter case; key, macro and a raw code such as code 3 are refused.
    const struct {
        const char* text;
        std::optional<uint8_t> code;
    } cases[] = {{"left", kCodeClick},     {"right", kCodeMenu},      {"Middle", kCodeMiddle},
                 {"back", kCodeButton4},   {"forward", kCodeButton5}, {"off", kCodeOff},
                 {"dpiup", kCodeDpiUp},    {"key", std::nullopt},     {"macro", std::nullopt},
                 {"code 3", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(values::functionOf(QString::fromLatin1(c.text)), c.code) << c.text;
    }
    // Every listed name must parse back to a code.
    for (const QString& name : values::functionNames()) {
        ASSERT_TRUE(values::functionOf(name).has_value()) << name.toStdString();
    }
    ButtonAssignment record{};
    record.code = kCodeMacro;
    // functionName names every code, a macro as macro and an unknown one as code followed by its
    // decimal value, e.g. 0xFE as code 254.
    EXPECT_EQ(values::functionName(record), QStringLiteral("macro"));
    record.code = 0xFE;
    EXPECT_EQ(values::functionName(record), QStringLiteral("code 254"));
}

}  // namespace
