// The program folder's data files: the default Mouse.ini holds the factory
// settings and Strings.xml has a text for every key the programs use.
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "xml/LanguageStrings.h"

#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cstring>
#include <memory>

using namespace tx::common;

namespace {

// setDefaults runs before load, so a key missing from the file would still pass with the built-in
// default. The next test reads the file's keys directly for that reason.
TEST(DataFilesTest, DefaultSettingsAreTheFactoryValues) {
    const QString path = tx::test::binDir() + "/Mouse.ini";
    ASSERT_TRUE(QFile::exists(path));
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->load(path);
    EXPECT_EQ(s->profile, 0);
    EXPECT_EQ(s->trayEnabled, 1);
    EXPECT_EQ(s->buttonCount, 9);
    EXPECT_EQ(s->pollingRate, 2);
    EXPECT_EQ(s->ledMode, 3);
    EXPECT_EQ(s->ledColor, 0xFF);
    EXPECT_EQ(s->doubleClickSpeed, 12);
    EXPECT_EQ(s->dpi, 1);
    EXPECT_EQ(s->dpiStages[5].level, 12);
    EXPECT_EQ(s->ledModes[4].first, 3);
    // A new installation takes what the mouse holds at its first open.
    EXPECT_TRUE(PendingChanges::stamp(path).isEmpty());
    // The same default codes as ButtonFunction::defaultCode. Each of the five profile groups must
    // hold them, with button numbers 1 to 11 in order and parameter A = 1.
    const uint8_t codes[] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};
    for (const ProfileGroup& g : s->groups) {
        EXPECT_EQ(g.dpi, 1);
        for (int b = 0; b < 11; ++b) {
            EXPECT_EQ(g.buttons[b].number, b + 1);
            EXPECT_EQ(g.buttons[b].code, codes[b]);
            EXPECT_EQ(g.buttons[b].paramA, 1);
        }
    }
}

// Every value of the generated file, read from the file itself (not through
// the record's load, which could hide a value saved under the wrong key).
TEST(DataFilesTest, DefaultSettingsFileHoldsEveryFactoryValue) {
    const ProfileFile file(tx::test::binDir() + "/Mouse.ini");
    const struct {
        const char* key;
        int value;
    } ints[] = {
        {"Profile", 0},
        {"TrayEnabled", 1},
        {"MouseButtons", 9},
        {"PollingRate", 2},
        {"LeftCount", 0},
        {"RightCount", 0},
        {"WheelScrollLines", 1},
        {"MouseSensitivity", 5},
        {"DoubleClickSpeed", 12},
        {"AccelerationEnabled", 0},
        {"Acceleration", 1},
        {"UniversalScrollEnabled", 0},
        {"DPI", 1},
        {"LedStateOn", 1},
        {"LedColor", 0x0000FF},
        {"LedMode", 3},
    };
    for (const auto& i : ints) {
        // The -99 fallback lies outside every expected value, so a key that is absent or saved
        // under another name fails instead of matching.
        EXPECT_EQ(file.GetInt("Setting", i.key, -99), i.value) << i.key;
    }
    const int32_t levels[6] = {3, 5, 7, 8, 10, 12};
    for (int n = 1; n <= 6; ++n) {
        DpiStageInfo stage{};
        // Each DPI stage is stored as a binary struct read back into DpiStageInfo. Its size must
        // match the struct, or GetStruct fails and the assert stops the test.
        ASSERT_TRUE(
            file.GetStruct("Setting", QStringLiteral("DPI_INFO%1").arg(n), &stage, sizeof stage));
        const int32_t level = levels[n - 1];
        EXPECT_EQ(stage.split, 0) << n;
        EXPECT_EQ(stage.level, level) << n;
        EXPECT_EQ(stage.x, level) << n;
        EXPECT_EQ(stage.y, level) << n;
        LedModeInfo led{};
        ASSERT_TRUE(
            file.GetStruct("Setting", QStringLiteral("LED_MODE_INFO%1").arg(n), &led, sizeof led));
        // Only stage 2 (first = 1) and stage 5 (first = 3) differ; every other stage has first =
        // 0. Every stage has level 4 and speed 9.
        EXPECT_EQ(led.first, n == 2 ? 1 : n == 5 ? 3 : 0) << n;
        EXPECT_EQ(led.level, 4) << n;
        EXPECT_EQ(led.speed, 9) << n;
    }
    const uint8_t codes[11] = {1, 2, 3, 10, 11, 12, 13, 100, 99, 0, 0};
    for (const char* section : {"GROUP", "GROUP1", "GROUP2", "GROUP3", "GROUP4"}) {
        EXPECT_EQ(file.GetInt(section, "DPI", -99), 1) << section;
        // The fallback "none" must come back. So Name and Exe hold no other text in any profile
        // section of the shipped file.
        EXPECT_EQ(file.GetString(section, "Name", "none"), QStringLiteral("none")) << section;
        EXPECT_EQ(file.GetString(section, "Exe", "none"), QStringLiteral("none")) << section;
        for (int b = 1; b <= 11; ++b) {
            ButtonAssignment button{};
            ASSERT_TRUE(file.GetStruct(section, QStringLiteral("ButtonAssigned%1").arg(b), &button,
                                       sizeof button));
            EXPECT_EQ(button.number, b) << section << b;
            EXPECT_EQ(button.code, codes[b - 1]) << section << b;
            EXPECT_EQ(button.paramA, 1) << section << b;
            EXPECT_EQ(button.paramB, 0) << section << b;
            // The expected key bytes are cleared with memset, so memcmp compares against zeros
            // even where value-initialisation would leave padding undefined.
            ButtonAssignment zeros{};
            std::memset(&zeros, 0, sizeof zeros);
            EXPECT_EQ(std::memcmp(button.keys, zeros.keys, sizeof zeros.keys), 0) << section << b;
            EXPECT_TRUE(button.macro().isEmpty()) << section << b;
        }
    }
    // The file must hold exactly these six sections in this order, no more.
    EXPECT_EQ(file.sectionNames(),
              (QStringList{"Setting", "GROUP", "GROUP1", "GROUP2", "GROUP3", "GROUP4"}));
}

TEST(DataFilesTest, LanguageFileHasEveryText) {
    const QString file = tx::test::binDir() + "/Strings.xml";
    // The shipped font name is checked as an exact value. The other keys only need non-empty text.
    EXPECT_EQ(tx::xml::GetLanguageString(file, "MAIN", "FONT"), QStringLiteral("DejaVu Sans"));
    for (const char* key : {"CONFIG", "FOLLOW", "NOTICES", "CLOSE"}) {
        EXPECT_FALSE(tx::xml::GetLanguageString(file, "TRAY", key).isEmpty()) << key;
    }
    QStringList keys = {"DPISTAGE",     "ADVANCEDCOMMAND", "BASICCOMMAND",  "ADDITIONALCOMMAND",
                        "MEDIACOMMAND", "SHIFT",           "ASSIGNKEY",     "WARN1",
                        "WARN2",        "WARN3",           "MACROFILENAME", "MACRO",
                        "INSERTNEWACT", "COPYACT",         "CUTACT",        "PASTEACT",
                        "MOVELEFT",     "MOVERIGHT",       "MOVEUP",        "MOVEDOWN",
                        "NEWMACRO",     "LINKOPEN",        "LINKFILE",      "UNLINK",
                        "LINKEDTO"};
    for (int m = 1; m <= 6; ++m) {
        keys += QStringLiteral("LEDMODE%1").arg(m);
    }
    // Every code that has a name key in the button table must have a text under BUTTONPAGE. Giving
    // a new code a name therefore also needs an entry in Strings.xml, or this test fails.
    for (int code = 0; code < 256; ++code) {
        if (const char* name = ButtonFunction::nameKey(uint8_t(code))) {
            keys += QString::fromLatin1(name);
        }
    }
    for (const QString& key : keys) {
        EXPECT_FALSE(tx::xml::GetLanguageString(file, "BUTTONPAGE", key).isEmpty())
            << key.toStdString();
    }
}

}  // namespace
