// The key tables: usages, long names (with the mouse buttons from the
// language file) and short names with the US layout fallback.
#include "config/macro/KeyEvents.h"
#include "config/macro/KeyTables.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <cstdlib>

using tx::keys::KeyTables;

namespace {

TEST(KeyTablesTest, UsagesAndLongNames) {
    struct Case {
        int key;
        int usage;
        const char* longName;
    } cases[] = {
        {0xA2, 0xE0, "Ctrl"},
        {0x2C, 0, "PrtScr"},
        {0x2A, 0x46, ""},
        {0x5B, 0xE3, "Win"},
        {0x5C, 0xE7, "Win"},
        {0x01, 0xF0, ""},
        {0x30, 0x27, "0"},
        {0x31, 0x1E, "1"},
        {0x5A, 0x1D, "Z"},
        {0x60, 0x62, "Num 0"},
        {0x6C, 0x58, "Num Enter"},
        {0x7B, 0x45, "F12"},
        {0xAD, 0, "Mute"},
        {0xAC, 0, ""},
        {0xC0, 0x35, "~"},
        {0xDC, 0x31, "\\"},
        {0xFB, 0, "DPad NW"},
        {0xF4, 0, ""},
        {0x07, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTables::Usage(c.key), c.usage) << std::hex << c.key;
        EXPECT_EQ(KeyTables::KeyLongName(c.key), QString::fromLatin1(c.longName))
            << std::hex << c.key;
    }
    EXPECT_EQ(KeyTables::UsageName(0xE0), QStringLiteral("Ctrl"));
    EXPECT_EQ(KeyTables::UsageName(0x46), QString()) << "key 0x2A has no name id";
    EXPECT_EQ(KeyTables::KeyOfUsage(0x58), 0x6C);
    EXPECT_EQ(KeyTables::KeyOfUsage(0x99), 0);
    EXPECT_EQ(KeyTables::NameId(0x5B), KeyTables::NameId(0x5C));
    EXPECT_NE(KeyTables::NameId(0xAC), 0) << "has an id, with no text";
    EXPECT_EQ(KeyTables::NameId(0x01), 0);
    EXPECT_EQ(KeyTables::LongName(3), QString());
    EXPECT_EQ(KeyTables::LongName(0), QString());
    EXPECT_EQ(KeyTables::LongName(246), QString());
    EXPECT_EQ(KeyTables::LongName(KeyTables::kLeftWindowsName), QStringLiteral("Left Windows"));
    EXPECT_EQ(KeyTables::LongName(KeyTables::kRightWindowsName), QStringLiteral("Right Windows"));
    // Every usage in the table maps back to a key that has it.
    for (int usage = 1; usage < 256; ++usage) {
        const int key = KeyTables::KeyOfUsage(usage);
        if (key) {
            EXPECT_EQ(KeyTables::Usage(key), usage) << std::hex << usage;
        }
    }
}

TEST(KeyTablesTest, MouseButtonNamesComeFromTheLanguageFile) {
    tx::test::TestFolders folders;
    const QString file = folders.scratch() + "/Strings.xml";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<BUTTONPAGE><CLICK>Left</CLICK><MENU>Right</MENU><MIDDLE>Mid</MIDDLE></BUTTONPAGE>");
    f.close();
    EXPECT_EQ(KeyTables::LongName(1, file), QStringLiteral("Left"));
    EXPECT_EQ(KeyTables::LongName(2, file), QStringLiteral("Right"));
    EXPECT_EQ(KeyTables::LongName(4, file), QStringLiteral("Mid"));
    EXPECT_EQ(KeyTables::LongName(1, folders.scratch() + "/none.xml"), QString());
}

TEST(KeyTablesTest, ShortNamesFallBackToTheUsLayoutWithoutADisplay) {
    struct Case {
        int key;
        const char* name;
    } cases[] = {
        {0x41, "A"},     {0xBA, ";"},    {0x31, "1"},        {0xDE, "'"},
        {0x10, "Shift"}, {0x6E, "Num."}, {0x2C, "Snapshot"}, {0xA5, "RAlt"},
        {0x5B, ""},      {0xFB, ""},     {0xDF, ""},  // no US key: a character only from a layout
                                                      // that has one
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTables::ShortName(c.key), QString::fromLatin1(c.name)) << std::hex << c.key;
    }
}

TEST(KeyTablesTest, CharactersToKeysOnTheUsLayout) {
    struct Case {
        char c;
        int key;
    } cases[] = {
        {'a', 0x41}, {'A', 0x41}, {'7', 0x37}, {'&', 0x37}, {';', 0xBA}, {':', 0xBA},
        {'|', 0xDC}, {' ', 0x20}, {'"', 0xDE}, {'\t', 0},   {'\xE9', 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTables::KeyOfCharacter(QChar::fromLatin1(c.c)), c.key) << c.c;
    }
    EXPECT_EQ(KeyTables::ButtonCaption(0x90), QStringLiteral("Numlock"));
    EXPECT_EQ(KeyTables::ButtonCaption(0x65), QStringLiteral("Num5"));
}

// Qt key events to virtual keys: with the window system's key code the
// place decides (sides of the modifiers, keypad Enter, punctuation on any
// layout); without it the Qt key does.
TEST(KeyEventsTest, QtKeysToVirtualKeys) {
    using tx::keys::KeyEvents;
    constexpr uint32_t kX = 8;  // X11 key code = Linux key code + 8
    struct Case {
        const char* what;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        uint32_t native;
        int key;       // the shared form, as a keyboard message reports it
        int distinct;  // with its side
    } cases[] = {
        {"A", Qt::Key_A, Qt::NoModifier, 0, 0x41, 0x41},
        {"right Ctrl", Qt::Key_Control, Qt::NoModifier, 97 + kX, 0x11, 0xA3},
        {"left Ctrl", Qt::Key_Control, Qt::NoModifier, 29 + kX, 0x11, 0xA2},
        {"Ctrl, no code", Qt::Key_Control, Qt::NoModifier, 0, 0x11, 0xA2},
        {"right Shift", Qt::Key_Shift, Qt::NoModifier, 54 + kX, 0x10, 0xA1},
        {"left Shift", Qt::Key_Shift, Qt::NoModifier, 42 + kX, 0x10, 0xA0},
        {"right Alt (AltGr)", Qt::Key_AltGr, Qt::NoModifier, 100 + kX, 0x12, 0xA5},
        {"AltGr, no code", Qt::Key_AltGr, Qt::NoModifier, 0, 0x12, 0xA5},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 96 + kX, 0x0D, 0x6C},
        {"keypad Enter, no code", Qt::Key_Enter, Qt::KeypadModifier, 0, 0x0D, 0x6C},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 28 + kX, 0x0D, 0x0D},
        {"right Windows", Qt::Key_Super_R, Qt::NoModifier, 126 + kX, 0x5C, 0x5C},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 76 + kX, 0x65, 0x65},
        {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, 55 + kX, 0x6A, 0x6A},
        {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, 0, 0x6D, 0x6D},
        {"shifted 8", Qt::Key_Asterisk, Qt::ShiftModifier, 0, 0x38, 0x38},
        {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 0, 0x22, 0x22},
        {"CapsLock", Qt::Key_CapsLock, Qt::NoModifier, 0, 0x14, 0x14},
        {"colon", Qt::Key_Colon, Qt::ShiftModifier, 0, 0xBA, 0xBA},
        // A German layout types o-diaeresis on the US ';' key.
        {"o-diaeresis by place", Qt::Key_Odiaeresis, Qt::NoModifier, 39 + kX, 0xBA, 0xBA},
        {"F13", Qt::Key_F13, Qt::NoModifier, 0, 0x7C, 0x7C},
        {"unknown", Qt::Key_Launch0, Qt::NoModifier, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const tx::keys::KeyStroke s = KeyEvents::stroke(c.qtKey, c.modifiers, c.native);
        EXPECT_EQ(s.key, c.key) << c.what;
        EXPECT_EQ(KeyEvents::distinctKey(s.key, s.flags), c.distinct) << c.what;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::unsetenv("DISPLAY");  // the layout fallback without a display
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
