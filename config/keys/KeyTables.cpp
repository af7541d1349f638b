/*
 * Maps between Windows virtual-key codes, HID usages and the names shown for keys, using fixed
 * constant tables. It can also ask the live X11 keyboard layout which character a key types. The
 * usage and name-id lookups use lastMatch, which scans a whole table and keeps the last matching
 * row. Long names come from kLongNames, or from the language file for the mouse-button ids. Short
 * names and layout characters fall back from the short-name table to the X11 map, and to the US
 * characters in kTyping only when no display was opened. All X11 access goes through the one
 * LayoutDisplay instance, whose mutex makes callers take turns.
 */
#include "config/keys/KeyTables.h"

#include "common/LinuxKeyTable.h"
#include "xml/LanguageStrings.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <mutex>

namespace tx::keys {

namespace {

// Usage and KeyOfUsage read this pair in both directions, so the same rows answer both lookups.
// kExtraNameIds stores the name id first and the virtual key second.
struct Pair {
    uint8_t first;
    uint8_t second;
};

// (virtual key, usage), searched as a list: the last match wins. 0x01 gets
// 0xF0, which is not a HID usage; 0x2A gets the print-screen usage and 0x6C
// the keypad Enter.
constexpr Pair kUsages[] = {
    {0x01, 0xF0}, {0x08, 0x2A}, {0x09, 0x2B}, {0x0D, 0x28}, {0x13, 0x48}, {0x14, 0x39},
    {0x1B, 0x29}, {0x20, 0x2C}, {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A},
    {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51}, {0x2A, 0x46}, {0x2D, 0x49},
    {0x2E, 0x4C}, {0x30, 0x27}, {0x31, 0x1E}, {0x32, 0x1F}, {0x33, 0x20}, {0x34, 0x21},
    {0x35, 0x22}, {0x36, 0x23}, {0x37, 0x24}, {0x38, 0x25}, {0x39, 0x26}, {0x41, 0x04},
    {0x42, 0x05}, {0x43, 0x06}, {0x44, 0x07}, {0x45, 0x08}, {0x46, 0x09}, {0x47, 0x0A},
    {0x48, 0x0B}, {0x49, 0x0C}, {0x4A, 0x0D}, {0x4B, 0x0E}, {0x4C, 0x0F}, {0x4D, 0x10},
    {0x4E, 0x11}, {0x4F, 0x12}, {0x50, 0x13}, {0x51, 0x14}, {0x52, 0x15}, {0x53, 0x16},
    {0x54, 0x17}, {0x55, 0x18}, {0x56, 0x19}, {0x57, 0x1A}, {0x58, 0x1B}, {0x59, 0x1C},
    {0x5A, 0x1D}, {0x5B, 0xE3}, {0x5C, 0xE7}, {0x5D, 0x65}, {0x60, 0x62}, {0x61, 0x59},
    {0x62, 0x5A}, {0x63, 0x5B}, {0x64, 0x5C}, {0x65, 0x5D}, {0x66, 0x5E}, {0x67, 0x5F},
    {0x68, 0x60}, {0x69, 0x61}, {0x6A, 0x55}, {0x6B, 0x57}, {0x6C, 0x58}, {0x6D, 0x56},
    {0x6E, 0x63}, {0x6F, 0x54}, {0x70, 0x3A}, {0x71, 0x3B}, {0x72, 0x3C}, {0x73, 0x3D},
    {0x74, 0x3E}, {0x75, 0x3F}, {0x76, 0x40}, {0x77, 0x41}, {0x78, 0x42}, {0x79, 0x43},
    {0x7A, 0x44}, {0x7B, 0x45}, {0x90, 0x53}, {0x91, 0x47}, {0xA0, 0xE1}, {0xA1, 0xE5},
    {0xA2, 0xE0}, {0xA3, 0xE4}, {0xA4, 0xE2}, {0xA5, 0xE6}, {0xBA, 0x33}, {0xBB, 0x2E},
    {0xBC, 0x36}, {0xBD, 0x2D}, {0xBE, 0x37}, {0xBF, 0x38}, {0xC0, 0x35}, {0xDB, 0x2F},
    {0xDC, 0x31}, {0xDD, 0x30}, {0xDE, 0x34},
};

// Long names by id. A key's id is its virtual-key code, except that both
// Windows keys share "Win" (id 0x5B) and the pad key 0xFB uses id 0xF0; ids
// 1, 2, 4 come from the language file.
struct Name {
    uint8_t id;
    uint8_t key;  // the virtual key named by this id in the name-id table; 0: none
    const char* text;
};

// LongName searches this table by id and takes the first hit, while NameId searches it by key and
// takes the last hit. Rows whose key is 0 can therefore be reached only by their id.
constexpr Name kLongNames[] = {
    {0x08, 0x08, "Backspace"},   {0x09, 0x09, "TAB"},         {0x0D, 0x0D, "Enter"},
    {0x13, 0x13, "Pause/Break"}, {0x14, 0x14, "Caps Lock"},   {0x1B, 0x1B, "ESC"},
    {0x20, 0x20, "Space Bar"},   {0x21, 0x21, "Pageup"},      {0x22, 0x22, "Pagedown"},
    {0x23, 0x23, "End"},         {0x24, 0x24, "Home"},        {0x25, 0x25, "Left"},
    {0x26, 0x26, "Up"},          {0x27, 0x27, "Right"},       {0x28, 0x28, "Down"},
    {0x2C, 0x2C, "PrtScr"},      {0x2D, 0x2D, "Insert"},      {0x2E, 0x2E, "Delete"},
    {0x30, 0x30, "0"},           {0x31, 0x31, "1"},           {0x32, 0x32, "2"},
    {0x33, 0x33, "3"},           {0x34, 0x34, "4"},           {0x35, 0x35, "5"},
    {0x36, 0x36, "6"},           {0x37, 0x37, "7"},           {0x38, 0x38, "8"},
    {0x39, 0x39, "9"},           {0x41, 0x41, "A"},           {0x42, 0x42, "B"},
    {0x43, 0x43, "C"},           {0x44, 0x44, "D"},           {0x45, 0x45, "E"},
    {0x46, 0x46, "F"},           {0x47, 0x47, "G"},           {0x48, 0x48, "H"},
    {0x49, 0x49, "I"},           {0x4A, 0x4A, "J"},           {0x4B, 0x4B, "K"},
    {0x4C, 0x4C, "L"},           {0x4D, 0x4D, "M"},           {0x4E, 0x4E, "N"},
    {0x4F, 0x4F, "O"},           {0x50, 0x50, "P"},           {0x51, 0x51, "Q"},
    {0x52, 0x52, "R"},           {0x53, 0x53, "S"},           {0x54, 0x54, "T"},
    {0x55, 0x55, "U"},           {0x56, 0x56, "V"},           {0x57, 0x57, "W"},
    {0x58, 0x58, "X"},           {0x59, 0x59, "Y"},           {0x5A, 0x5A, "Z"},
    {0x5B, 0x5B, "Win"},         {0x5D, 0x5D, "Application"}, {0x60, 0x60, "Num 0"},
    {0x61, 0x61, "Num 1"},       {0x62, 0x62, "Num 2"},       {0x63, 0x63, "Num 3"},
    {0x64, 0x64, "Num 4"},       {0x65, 0x65, "Num 5"},       {0x66, 0x66, "Num 6"},
    {0x67, 0x67, "Num 7"},       {0x68, 0x68, "Num 8"},       {0x69, 0x69, "Num 9"},
    {0x6A, 0x6A, "Num *"},       {0x6B, 0x6B, "Num +"},       {0x6C, 0x6C, "Num Enter"},
    {0x6D, 0x6D, "Num -"},       {0x6E, 0x6E, "Num del"},     {0x6F, 0x6F, "Num /"},
    {0x70, 0x70, "F1"},          {0x71, 0x71, "F2"},          {0x72, 0x72, "F3"},
    {0x73, 0x73, "F4"},          {0x74, 0x74, "F5"},          {0x75, 0x75, "F6"},
    {0x76, 0x76, "F7"},          {0x77, 0x77, "F8"},          {0x78, 0x78, "F9"},
    {0x79, 0x79, "F10"},         {0x7A, 0x7A, "F11"},         {0x7B, 0x7B, "F12"},
    {0x90, 0x90, "Num Lock"},    {0x91, 0x91, "Scroll Lock"}, {0xA0, 0xA0, "Shift"},
    {0xA1, 0xA1, "Right Shift"}, {0xA2, 0xA2, "Ctrl"},        {0xA3, 0xA3, "Right Ctrl"},
    {0xA4, 0xA4, "Alt"},         {0xA5, 0xA5, "Right Alt"},   {0xAD, 0xAD, "Mute"},
    {0xBA, 0xBA, ";"},           {0xBB, 0xBB, "="},           {0xBC, 0xBC, ","},
    {0xBD, 0xBD, "-"},           {0xBE, 0xBE, "."},           {0xBF, 0xBF, "/"},
    {0xC0, 0xC0, "~"},           {0xDB, 0xDB, "["},           {0xDC, 0xDC, "\\"},
    {0xDD, 0xDD, "]"},           {0xDE, 0xDE, "'"},           {0xF0, 0, "DPad NW"},
    {244, 0, "Left Windows"},    {245, 0, "Right Windows"},
};

// The highest id in kLongNames. LongName returns empty above it without scanning the table.
constexpr int kMaxNameId = 245;

// Further (name id, virtual key) pairs: keys that share an id or have one
// without text.
constexpr Pair kExtraNameIds[] = {
    {0x5B, 0x5C}, {0xAC, 0xAC}, {0xAE, 0xAE}, {0xAF, 0xAF}, {0xB1, 0xB1},
    {0xB2, 0xB2}, {0xB3, 0xB3}, {0xB5, 0xB5}, {0xF0, 0xFB},
};

struct Short {
    uint8_t key;
    const char* text;
};

// ShortName checks this table before asking the layout, so these names never depend on the active
// layout.
constexpr Short kShortNames[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},    {0x0C, "Clear"},    {0x0D, "Enter"},    {0x10, "Shift"},
    {0x11, "Ctrl"},      {0x12, "Alt"},    {0x13, "Pause"},    {0x14, "CapsLock"}, {0x1B, "Esc"},
    {0x20, "Space"},     {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"},      {0x24, "Home"},
    {0x25, "Left"},      {0x26, "Up"},     {0x27, "Right"},    {0x28, "Down"},     {0x29, "Select"},
    {0x2A, "Print"},     {0x2B, "Exe"},    {0x2C, "Snapshot"}, {0x2D, "Ins"},      {0x2E, "Del"},
    {0x2F, "Help"},      {0x60, "Num0"},   {0x61, "Num1"},     {0x62, "Num2"},     {0x63, "Num3"},
    {0x64, "Num4"},      {0x65, "Num5"},   {0x66, "Num6"},     {0x67, "Num7"},     {0x68, "Num8"},
    {0x69, "Num9"},      {0x6A, "Num*"},   {0x6B, "Num+"},     {0x6C, "Enter"},    {0x6D, "Num-"},
    {0x6E, "Num."},      {0x6F, "Num/"},   {0x70, "F1"},       {0x71, "F2"},       {0x72, "F3"},
    {0x73, "F4"},        {0x74, "F5"},     {0x75, "F6"},       {0x76, "F7"},       {0x77, "F8"},
    {0x78, "F9"},        {0x79, "F10"},    {0x7A, "F11"},      {0x7B, "F12"},      {0x90, "Numl"},
    {0x91, "Scrl"},      {0xA0, "LShift"}, {0xA1, "RShift"},   {0xA2, "LCtrl"},    {0xA3, "RCtrl"},
    {0xA4, "LAlt"},      {0xA5, "RAlt"},
};

// Keys that type a character, and the character at their place on a US
// keyboard (the place itself is the shared Linux key table's).
struct Typing {
    // Only read when no display is open, or by UsLayoutCharacter and the fallback in
    // KeyOfCharacter.
    uint8_t key;
    char us;
    char usShifted;
};

// Searched front to back, and the first match returns. For '\\', which two rows type,
// KeyOfCharacter returns 0xDC and never 0xE2.
constexpr Typing kTyping[] = {
    {0x30, '0', ')'}, {0x31, '1', '!'},  {0x32, '2', '@'},  {0x33, '3', '#'}, {0x34, '4', '$'},
    {0x35, '5', '%'}, {0x36, '6', '^'},  {0x37, '7', '&'},  {0x38, '8', '*'}, {0x39, '9', '('},
    {0x41, 'a', 'A'}, {0x42, 'b', 'B'},  {0x43, 'c', 'C'},  {0x44, 'd', 'D'}, {0x45, 'e', 'E'},
    {0x46, 'f', 'F'}, {0x47, 'g', 'G'},  {0x48, 'h', 'H'},  {0x49, 'i', 'I'}, {0x4A, 'j', 'J'},
    {0x4B, 'k', 'K'}, {0x4C, 'l', 'L'},  {0x4D, 'm', 'M'},  {0x4E, 'n', 'N'}, {0x4F, 'o', 'O'},
    {0x50, 'p', 'P'}, {0x51, 'q', 'Q'},  {0x52, 'r', 'R'},  {0x53, 's', 'S'}, {0x54, 't', 'T'},
    {0x55, 'u', 'U'}, {0x56, 'v', 'V'},  {0x57, 'w', 'W'},  {0x58, 'x', 'X'}, {0x59, 'y', 'Y'},
    {0x5A, 'z', 'Z'}, {0xBA, ';', ':'},  {0xBB, '=', '+'},  {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'},  {0xC0, '`', '~'},  {0xDB, '[', '{'}, {0xDC, '\\', '|'},
    {0xDD, ']', '}'}, {0xDE, '\'', '"'}, {0xE2, '\\', '|'},
};

// The tables are searched as lists: of the rows whose field `by` equals
// value, the last one gives the result (0 when none does).
template <typename Row, size_t N>
int lastMatch(const Row (&rows)[N], int value, uint8_t Row::*by, uint8_t Row::*result) {
    // Every row is visited, so a later duplicate overrides an earlier one. A value outside 0..255
    // can never equal a uint8_t field, so it gives 0.
    int found = 0;
    for (const Row& row : rows) {
        if (row.*by == value) {
            found = row.*result;
        }
    }
    return found;
}

// Returns a pointer into the static table, so it stays valid for the life of the program; nullptr
// means the key types no character.
const Typing* typing(int key) {
    for (const Typing& t : kTyping) {
        if (t.key == key) {
            return &t;
        }
    }
    return nullptr;
}

// The X11 connection used for the layout, opened once when a display is set.
class LayoutDisplay {
public:
    // A function-local static, built on first use, so the display is opened at most once and
    // closed at program exit.
    static LayoutDisplay& instance() {
        static LayoutDisplay display;
        return display;
    }

    // The character at a Linux key code in the active group, level 0; false
    // when there is no display. The map is fetched each time, so a layout
    // switched meanwhile is seen (this runs only when a name is built).
    bool character(uint16_t linuxCode, QString* out, int level = 0) {
        // Held for the whole call so that only one thread uses the shared Display at a time.
        std::lock_guard lock(mutex_);
        if (!display_) {
            return false;
        }
        // Cleared before the map is fetched, so every path that returns true leaves either the
        // found text or an empty string.
        out->clear();
        XkbStateRec state{};
        // The state supplies the active group; it is read on every call so that a layout switch is
        // seen.
        XkbGetState(display_, XkbUseCoreKbd, &state);
        XkbDescPtr map = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
        // When the map cannot be fetched, this returns true with empty text, so callers do not
        // fall back to the US table.
        if (!map) {
            return true;
        }
        // X11 key codes are Linux key codes plus 8. For example, Linux code 30 is X code 38.
        const int code = linuxCode + 8;
        if (code >= map->min_key_code && code <= map->max_key_code) {
            const int groups = XkbKeyNumGroups(map, code);
            if (groups > 0) {
                // If the active group is beyond the groups this key defines, group 0 is used
                // instead.
                const int group = state.group < groups ? state.group : 0;
                // Levels beyond the width of the key type have no symbol, so out stays empty for
                // them.
                if (level < XkbKeyGroupWidth(map, code, group)) {
                    *out = textOf(XkbKeySymEntry(map, code, level, group));
                }
            }
        }
        // The map is freed on each call because each call fetches a new one.
        XkbFreeKeyboard(map, 0, True);
        return true;
    }

private:
    LayoutDisplay() {
        // XOpenDisplay(nullptr) reads DISPLAY itself. Checking it first leaves display_ null when
        // it is unset or empty, so character() returns false and the US fallback is used.
        const char* name = std::getenv("DISPLAY");
        if (name && *name) {
            display_ = XOpenDisplay(nullptr);
        }
    }
    ~LayoutDisplay() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    static QString textOf(KeySym sym) {
        // For these ranges of Latin-1 keysyms, the keysym value is the character code.
        if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) {
            return QString(QChar(char16_t(sym)));
        }
        // A Unicode keysym is 0x01000000 plus the code point, so the low 24 bits are the
        // character; for example, 0x01000416 gives U+0416. Any other keysym, such as a function
        // key, gives empty text.
        if ((sym & 0xFF000000) == 0x01000000) {  // Unicode keysyms
            const char32_t c = char32_t(sym & 0x00FFFFFF);
            return QString::fromUcs4(&c, 1);
        }
        return {};
    }

    std::mutex mutex_;
    Display* display_ = nullptr;
};

}  // namespace

// For example, Usage(0x41) is 0x04, and Usage(0x6C) gives the keypad Enter usage.
int KeyTables::Usage(int key) {
    return lastMatch(kUsages, key, &Pair::first, &Pair::second);
}

// The reverse of Usage. For example, KeyOfUsage(0x28) is 0x0D, so UsageName(0x28) is "Enter".
int KeyTables::KeyOfUsage(int usage) {
    return lastMatch(kUsages, usage, &Pair::second, &Pair::first);
}

int KeyTables::NameId(int key) {
    // Looks up a virtual key's name id, checking kExtraNameIds first and kLongNames only when that
    // finds nothing.
    const int extra = lastMatch(kExtraNameIds, key, &Pair::second, &Pair::first);
    // Key 0 stops here. Searched in kLongNames, it would match the key-0 rows, and the last of
    // them would give id 245, "Right Windows".
    return extra != 0 || key == 0 ? extra : lastMatch(kLongNames, key, &Name::key, &Name::id);
}

QString KeyTables::LongName(int id, const QString& languageFile) {
    if (id <= 0 || id > kMaxNameId) {
        return {};
    }
    // These ids are mouse buttons, not keys, so their text comes from the language file and
    // follows its language.
    const char* languageKey = id == kLeftButtonName     ? "CLICK"
                              : id == kRightButtonName  ? "MENU"
                              : id == kMiddleButtonName ? "MIDDLE"
                                                        : nullptr;
    if (languageKey) {
        return xml::GetLanguageString(
            languageFile.isEmpty() ? xml::languageFilePath() : languageFile,
            QStringLiteral("BUTTONPAGE"), QLatin1String(languageKey));
    }
    // Ids 3 and 5 through 7 have no row here, so they give empty.
    for (const Name& n : kLongNames) {
        if (n.id == id) {
            return QString::fromLatin1(n.text);
        }
    }
    return {};
}

QString KeyTables::KeyLongName(int key, const QString& languageFile) {
    return LongName(NameId(key), languageFile);
}

QString KeyTables::UsageName(int usage, const QString& languageFile) {
    return KeyLongName(KeyOfUsage(usage), languageFile);
}

QString KeyTables::ShortName(int key) {
    for (const Short& s : kShortNames) {
        if (s.key == key) {
            return QString::fromLatin1(s.text);
        }
    }
    // Keys without a fixed short name get the layout character. For example, 0x41 gives "A" on a
    // US layout, and the character of that place on other layouts.
    return LayoutCharacter(key);
}

QString KeyTables::ButtonCaption(int key) {
    constexpr int kNumLock = 0x90;
    return key == kNumLock ? QStringLiteral("Numlock") : ShortName(key);
}

QString KeyTables::LayoutCharacter(int key) {
    // Any key with a place on the keyboard types what the layout puts there;
    // without a display only the keys of a US keyboard have a character.
    const uint16_t place = key >= 0 && key < 256 ? common::linuxKeyForVirtualKey(uint8_t(key)) : 0;
    if (place == 0) {
        return {};
    }
    QString text;
    // Falls back to the US character only when there is no display. A display whose layout leaves
    // the place empty gives empty text.
    if (!LayoutDisplay::instance().character(place, &text)) {
        const Typing* t = typing(key);
        text = t ? QString(QChar(t->us)) : QString();
    }
    // Letters are shown as on the key cap. 'a' becomes "A", while multi-character or non-letter
    // text is left as it is.
    return text.size() == 1 && text[0].isLower() ? text.toUpper() : text;
}

int KeyTables::KeyOfCharacter(QChar c) {
    // Space is answered directly because it has no row in kTyping.
    if (c == QLatin1Char(' ')) {
        return 0x20;
    }
    // Unshifted characters first, so a key typing c without Shift wins
    // over one typing it with Shift.
    for (int level = 0; level < 2; ++level) {
        for (const Typing& t : kTyping) {
            QString text;
            // Each row fetches the keyboard map anew, so one call can fetch it up to twice for
            // every row. Level 1 reads the Shift level of the active group, so '!' on a US layout
            // is found at 0x31 in the second pass.
            if (!LayoutDisplay::instance().character(common::linuxKeyForVirtualKey(t.key), &text,
                                                     level)) {
                text = QString(QChar(level == 0 ? t.us : t.usShifted));
            }
            if (text.size() == 1 && text[0] == c) {
                return t.key;
            }
        }
    }
    return 0;
}

QString KeyTables::UsLayoutCharacter(int key) {
    // Ignores the active layout, so the answer is the same on every machine; for example, 0xBA
    // gives ";" and 0x41 gives "A".
    const Typing* t = typing(key);
    return t ? QString(QChar(t->us)).toUpper() : QString();
}

}  // namespace tx::keys
