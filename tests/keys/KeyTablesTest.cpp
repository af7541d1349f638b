// The key tables: usages, long names (with the mouse buttons from the
// language file) and short names with the US layout fallback.
#include "config/keys/KeyEvents.h"
#include "config/keys/KeyTables.h"

#include "TestFolders.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <cstdlib>
#include <map>

using tx::keys::KeyTables;

namespace {

// Spot checks that mix the cases the table tells apart: a usage and a name (0xA2), a name with
// usage 0 (0x2C, 0xAD), a usage with an empty name (0x2A, 0x01), and keys missing from the table
// (0xF4, 0x07), which give 0 and an empty string.
TEST(KeyTablesTest, UsagesAndLongNames) {
    struct Case {
        int key;
        int usage;
        // An empty longName stands for both "no name id" and "an id with no text"; NameId is what
        // tells them apart.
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
        // Streaming the key in hex labels each failure by its key code.
        EXPECT_EQ(KeyTables::Usage(c.key), c.usage) << std::hex << c.key;
        EXPECT_EQ(KeyTables::KeyLongName(c.key), QString::fromLatin1(c.longName))
            << std::hex << c.key;
    }
    // UsageName goes from a usage to a name through its key: 0xE0 belongs to 0xA2, whose long name
    // is Ctrl.
    EXPECT_EQ(KeyTables::UsageName(0xE0), QStringLiteral("Ctrl"));
    // A usage can be known while its key has no name, so UsageName of 0x46 (key 0x2A) is empty.
    EXPECT_EQ(KeyTables::UsageName(0x46), QString()) << "key 0x2A has no name id";
    // KeyOfUsage is the reverse lookup: 0x58 leads to 0x6C (Num Enter), and an unused usage such
    // as 0x99 gives 0.
    EXPECT_EQ(KeyTables::KeyOfUsage(0x58), 0x6C);
    EXPECT_EQ(KeyTables::KeyOfUsage(0x99), 0);
    // The two Windows keys share one id and so one long name, "Win"; the side-specific texts come
    // only from kLeftWindowsName and kRightWindowsName.
    EXPECT_EQ(KeyTables::NameId(0x5B), KeyTables::NameId(0x5C));
    // 0xAC has an id whose text is empty, which is what separates a "" row from a key without an
    // id.
    EXPECT_NE(KeyTables::NameId(0xAC), 0) << "has an id, with no text";
    EXPECT_EQ(KeyTables::NameId(0x01), 0);
    // Without a language file, ids 3, 0 and 246 give empty strings.
    EXPECT_EQ(KeyTables::LongName(3), QString());
    EXPECT_EQ(KeyTables::LongName(0), QString());
    EXPECT_EQ(KeyTables::LongName(246), QString());
    EXPECT_EQ(KeyTables::LongName(KeyTables::kLeftWindowsName), QStringLiteral("Left Windows"));
    EXPECT_EQ(KeyTables::LongName(KeyTables::kRightWindowsName), QStringLiteral("Right Windows"));
    // Every usage in the table maps back to a key that has it.
    for (int usage = 1; usage < 256; ++usage) {
        // Usage 0 is skipped because it means "no usage"; each nonzero usage that maps to a key
        // must be that key's own usage.
        const int key = KeyTables::KeyOfUsage(usage);
        if (key) {
            EXPECT_EQ(KeyTables::Usage(key), usage) << std::hex << usage;
        }
    }
}

// The key table typed in once, row by row, from the table itself (not derived
// from the code under test): every key's usage, name id and long name, and
// the key of every usage, so that a wrong or swapped row fails. name nullptr:
// the key has no name id; "": an id without text.
TEST(KeyTablesTest, EveryRowOfTheKeyTable) {
    // A nullptr name and an empty name are checked differently: the first needs NameId 0, the
    // second a nonzero id with empty text.
    struct Row {
        int key;
        int usage;
        const char* name;
    } rows[] = {
        {0x01, 0xF0, nullptr},
        {0x08, 0x2A, "Backspace"},
        {0x09, 0x2B, "TAB"},
        {0x0D, 0x28, "Enter"},
        {0x13, 0x48, "Pause/Break"},
        {0x14, 0x39, "Caps Lock"},
        {0x1B, 0x29, "ESC"},
        {0x20, 0x2C, "Space Bar"},
        {0x21, 0x4B, "Pageup"},
        {0x22, 0x4E, "Pagedown"},
        {0x23, 0x4D, "End"},
        {0x24, 0x4A, "Home"},
        {0x25, 0x50, "Left"},
        {0x26, 0x52, "Up"},
        {0x27, 0x4F, "Right"},
        {0x28, 0x51, "Down"},
        {0x2A, 0x46, nullptr},
        {0x2C, 0x00, "PrtScr"},
        {0x2D, 0x49, "Insert"},
        {0x2E, 0x4C, "Delete"},
        {0x30, 0x27, "0"},
        {0x31, 0x1E, "1"},
        {0x32, 0x1F, "2"},
        {0x33, 0x20, "3"},
        {0x34, 0x21, "4"},
        {0x35, 0x22, "5"},
        {0x36, 0x23, "6"},
        {0x37, 0x24, "7"},
        {0x38, 0x25, "8"},
        {0x39, 0x26, "9"},
        {0x41, 0x04, "A"},
        {0x42, 0x05, "B"},
        {0x43, 0x06, "C"},
        {0x44, 0x07, "D"},
        {0x45, 0x08, "E"},
        {0x46, 0x09, "F"},
        {0x47, 0x0A, "G"},
        {0x48, 0x0B, "H"},
        {0x49, 0x0C, "I"},
        {0x4A, 0x0D, "J"},
        {0x4B, 0x0E, "K"},
        {0x4C, 0x0F, "L"},
        {0x4D, 0x10, "M"},
        {0x4E, 0x11, "N"},
        {0x4F, 0x12, "O"},
        {0x50, 0x13, "P"},
        {0x51, 0x14, "Q"},
        {0x52, 0x15, "R"},
        {0x53, 0x16, "S"},
        {0x54, 0x17, "T"},
        {0x55, 0x18, "U"},
        {0x56, 0x19, "V"},
        {0x57, 0x1A, "W"},
        {0x58, 0x1B, "X"},
        {0x59, 0x1C, "Y"},
        {0x5A, 0x1D, "Z"},
        {0x5B, 0xE3, "Win"},
        {0x5C, 0xE7, "Win"},
        {0x5D, 0x65, "Application"},
        {0x60, 0x62, "Num 0"},
        {0x61, 0x59, "Num 1"},
        {0x62, 0x5A, "Num 2"},
        {0x63, 0x5B, "Num 3"},
        {0x64, 0x5C, "Num 4"},
        {0x65, 0x5D, "Num 5"},
        {0x66, 0x5E, "Num 6"},
        {0x67, 0x5F, "Num 7"},
        {0x68, 0x60, "Num 8"},
        {0x69, 0x61, "Num 9"},
        {0x6A, 0x55, "Num *"},
        {0x6B, 0x57, "Num +"},
        {0x6C, 0x58, "Num Enter"},
        {0x6D, 0x56, "Num -"},
        {0x6E, 0x63, "Num del"},
        {0x6F, 0x54, "Num /"},
        {0x70, 0x3A, "F1"},
        {0x71, 0x3B, "F2"},
        {0x72, 0x3C, "F3"},
        {0x73, 0x3D, "F4"},
        {0x74, 0x3E, "F5"},
        {0x75, 0x3F, "F6"},
        {0x76, 0x40, "F7"},
        {0x77, 0x41, "F8"},
        {0x78, 0x42, "F9"},
        {0x79, 0x43, "F10"},
        {0x7A, 0x44, "F11"},
        {0x7B, 0x45, "F12"},
        {0x90, 0x53, "Num Lock"},
        {0x91, 0x47, "Scroll Lock"},
        {0xA0, 0xE1, "Shift"},
        {0xA1, 0xE5, "Right Shift"},
        {0xA2, 0xE0, "Ctrl"},
        {0xA3, 0xE4, "Right Ctrl"},
        {0xA4, 0xE2, "Alt"},
        {0xA5, 0xE6, "Right Alt"},
        {0xAD, 0x00, "Mute"},
        {0xAC, 0x00, ""},
        {0xAE, 0x00, ""},
        {0xAF, 0x00, ""},
        {0xB1, 0x00, ""},
        {0xB2, 0x00, ""},
        {0xB3, 0x00, ""},
        {0xB5, 0x00, ""},
        {0xBA, 0x33, ";"},
        {0xBB, 0x2E, "="},
        {0xBC, 0x36, ","},
        {0xBD, 0x2D, "-"},
        {0xBE, 0x37, "."},
        {0xBF, 0x38, "/"},
        {0xC0, 0x35, "~"},
        {0xDB, 0x2F, "["},
        {0xDC, 0x31, "\\"},
        {0xDD, 0x30, "]"},
        {0xDE, 0x34, "'"},
        {0xFB, 0x00, "DPad NW"},
    };
    // byKey holds the expected row for each key; keyOfUsage is the reverse and takes only nonzero
    // usages, so the many usage-0 rows add nothing to it. If two rows shared a usage, the later
    // one would win, because operator[] overwrites.
    std::map<int, const Row*> byKey;
    std::map<int, int> keyOfUsage;
    for (const Row& row : rows) {
        byKey[row.key] = &row;
        if (row.usage) {
            keyOfUsage[row.usage] = row.key;
        }
    }
    // Walking all 256 key values means a key missing from rows must report usage 0, no id and an
    // empty long name, so an extra entry in the table fails as surely as a missing one.
    for (int key = 0; key < 256; ++key) {
        const auto it = byKey.find(key);
        const Row* row = it == byKey.end() ? nullptr : it->second;
        EXPECT_EQ(KeyTables::Usage(key), row ? row->usage : 0) << std::hex << key;
        // Only whether an id exists is compared, not its value, since the ids are not typed into
        // rows.
        EXPECT_EQ(KeyTables::NameId(key) != 0, row && row->name) << std::hex << key;
        EXPECT_EQ(KeyTables::KeyLongName(key),
                  QString::fromLatin1(row && row->name ? row->name : ""))
            << std::hex << key;
    }
    // The reverse direction checks every usage from 1 to 255: one that is not in rows must give
    // key 0.
    for (int usage = 1; usage < 256; ++usage) {
        const auto it = keyOfUsage.find(usage);
        EXPECT_EQ(KeyTables::KeyOfUsage(usage), it == keyOfUsage.end() ? 0 : it->second)
            << std::hex << usage;
    }
    EXPECT_EQ(KeyTables::NameId(0x5B), KeyTables::NameId(0x5C)) << "both Windows keys: Win";
    EXPECT_EQ(KeyTables::LongName(KeyTables::kLeftWindowsName), QStringLiteral("Left Windows"));
    EXPECT_EQ(KeyTables::LongName(KeyTables::kRightWindowsName), QStringLiteral("Right Windows"));
}

// The short-name table typed in once; the other keys fall back to the layout.
TEST(KeyTablesTest, EveryRowOfTheShortNameTable) {
    // Keys missing from this map, such as letters, digits and punctuation, are expected to equal
    // LayoutCharacter, so the test shows the fallback is taken without fixing which character it
    // gives. 0x6C's short name is the plain "Enter", although its long name is "Num Enter".
    const std::map<int, const char*> rows = {
        {0x08, "Backspace"}, {0x09, "Tab"},    {0x0C, "Clear"},    {0x0D, "Enter"},
        {0x10, "Shift"},     {0x11, "Ctrl"},   {0x12, "Alt"},      {0x13, "Pause"},
        {0x14, "CapsLock"},  {0x1B, "Esc"},    {0x20, "Space"},    {0x21, "PageUp"},
        {0x22, "PageDown"},  {0x23, "End"},    {0x24, "Home"},     {0x25, "Left"},
        {0x26, "Up"},        {0x27, "Right"},  {0x28, "Down"},     {0x29, "Select"},
        {0x2A, "Print"},     {0x2B, "Exe"},    {0x2C, "Snapshot"}, {0x2D, "Ins"},
        {0x2E, "Del"},       {0x2F, "Help"},   {0x60, "Num0"},     {0x61, "Num1"},
        {0x62, "Num2"},      {0x63, "Num3"},   {0x64, "Num4"},     {0x65, "Num5"},
        {0x66, "Num6"},      {0x67, "Num7"},   {0x68, "Num8"},     {0x69, "Num9"},
        {0x6A, "Num*"},      {0x6B, "Num+"},   {0x6C, "Enter"},    {0x6D, "Num-"},
        {0x6E, "Num."},      {0x6F, "Num/"},   {0x70, "F1"},       {0x71, "F2"},
        {0x72, "F3"},        {0x73, "F4"},     {0x74, "F5"},       {0x75, "F6"},
        {0x76, "F7"},        {0x77, "F8"},     {0x78, "F9"},       {0x79, "F10"},
        {0x7A, "F11"},       {0x7B, "F12"},    {0x90, "Numl"},     {0x91, "Scrl"},
        {0xA0, "LShift"},    {0xA1, "RShift"}, {0xA2, "LCtrl"},    {0xA3, "RCtrl"},
        {0xA4, "LAlt"},      {0xA5, "RAlt"},
    };
    for (int key = 0; key < 256; ++key) {
        const auto it = rows.find(key);
        const QString expected =
            it != rows.end() ? QString::fromLatin1(it->second) : KeyTables::LayoutCharacter(key);
        EXPECT_EQ(KeyTables::ShortName(key), expected) << std::hex << key;
    }
}

// LongName's second argument names a language file: ids 1, 2 and 4 read the CLICK, MENU and MIDDLE
// texts under BUTTONPAGE, and the distinct values written here show which id takes which element.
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
    // A missing language file gives an empty string, not a built-in default.
    EXPECT_EQ(KeyTables::LongName(1, folders.scratch() + "/none.xml"), QString());
}

// main unsets DISPLAY, so here no X11 map is consulted and the US layout decides: 0xBA gives ";"
// and 0xDE gives "'".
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
        // 0x5B, 0xFB and 0xDF have neither a short-name entry nor a US character, so they come out
        // empty.
        EXPECT_EQ(KeyTables::ShortName(c.key), QString::fromLatin1(c.name)) << std::hex << c.key;
    }
}

// KeyOfCharacter maps both cases, and shifted symbols, to the key that types them on a US
// keyboard: 'A' and 'a' give 0x41, '&' (Shift+7) gives 0x37, ':' gives 0xBA. Tab and the Latin-1
// e-acute give 0.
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
    // ButtonCaption is not ShortName: 0x90 gives "Numlock" where the short name is "Numl", while
    // 0x65 gives the same "Num5".
    EXPECT_EQ(KeyTables::ButtonCaption(0x90), QStringLiteral("Numlock"));
    EXPECT_EQ(KeyTables::ButtonCaption(0x65), QStringLiteral("Num5"));
}

// Qt key events to virtual keys: with the window system's key code the
// place decides (sides of the modifiers, keypad Enter, punctuation on any
// layout); without it the Qt key does.
TEST(KeyEventsTest, QtKeysToVirtualKeys) {
    using tx::keys::KeyEvents;
    constexpr uint32_t kX = 8;  // X11 key code = Linux key code + 8
    // A native of 0 means no window-system code, so only the Qt key and the modifiers decide: Ctrl
    // then falls to the left side (0xA2), while AltGr still counts as right Alt (0xA5).
    struct Case {
        const char* what;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        // Nonzero natives are X11 codes, Linux code plus kX: right Ctrl is 97 + 8 = 105.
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
        // stroke gives the shared form in s.key plus flags, and distinctKey rebuilds the side from
        // both. For keypad Enter the key stays 0x0D while distinctKey gives 0x6C, even without a
        // code, so KeypadModifier alone carries it through the flags.
        const tx::keys::KeyStroke s = KeyEvents::stroke(c.qtKey, c.modifiers, c.native);
        EXPECT_EQ(s.key, c.key) << c.what;
        // The same Qt key can give different keys depending on the modifiers: Key_Asterisk with
        // Shift is 0x38, and with KeypadModifier it is 0x6A.
        EXPECT_EQ(KeyEvents::distinctKey(s.key, s.flags), c.distinct) << c.what;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::unsetenv("DISPLAY");  // the layout fallback without a display
    // InitGoogleTest runs first, so gtest takes its own flags out of argc and argv before
    // QApplication sees them.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
