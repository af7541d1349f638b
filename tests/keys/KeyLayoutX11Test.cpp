// Short names take the character from the X11 keyboard map when a display
// is there, and see a map changed meanwhile.
#include "config/keys/KeyTables.h"

#include <gtest/gtest.h>

// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <vector>

using tx::keys::KeyTables;

namespace {

TEST(KeyLayoutX11Test, CharactersComeFromTheKeyboardMap) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(KeyTables::ShortName(0xBA), QStringLiteral(";"));  // Xvfb starts with US
    EXPECT_EQ(KeyTables::ShortName(0x51), QStringLiteral("Q"));

    // Put o-diaeresis where ';' is, as a German layout has it.
    const KeyCode semicolon = KeyCode(39 + 8);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(display, semicolon, 1, &perCode);
    ASSERT_NE(old, nullptr);
    std::vector<KeySym> remapped(old, old + perCode);
    std::vector<KeySym> german(size_t(perCode), NoSymbol);
    german[0] = XK_odiaeresis;
    if (perCode > 1) {
        german[1] = XK_Odiaeresis;
    }
    XChangeKeyboardMapping(display, semicolon, perCode, german.data(), 1);
    XSync(display, False);
    EXPECT_EQ(KeyTables::ShortName(0xBA), QStringLiteral("\u00d6")) << "upper-case letter";
    EXPECT_EQ(KeyTables::UsLayoutCharacter(0xBA), QStringLiteral(";"));

    XChangeKeyboardMapping(display, semicolon, perCode, remapped.data(), 1);
    XSync(display, False);
    EXPECT_EQ(KeyTables::ShortName(0xBA), QStringLiteral(";"));
    XFree(old);
    XCloseDisplay(display);
}

TEST(KeyLayoutX11Test, KeysOutsideTheUsKeyboardTakeTheirPlacesCharacter) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // Sets the level-0 symbol of a Linux key code; returns what was there.
    auto place = [&](int linuxCode, KeySym sym) {
        const KeyCode code = KeyCode(linuxCode + 8);
        int perCode = 0;
        KeySym* old = XGetKeyboardMapping(display, code, 1, &perCode);
        std::vector<KeySym> before(old, old + perCode);
        XFree(old);
        std::vector<KeySym> now(size_t(perCode), NoSymbol);
        now[0] = sym;
        XChangeKeyboardMapping(display, code, perCode, now.data(), 1);
        XSync(display, False);
        return before;
    };
    auto restore = [&](int linuxCode, std::vector<KeySym>& before) {
        XChangeKeyboardMapping(display, KeyCode(linuxCode + 8), int(before.size()), before.data(),
                               1);
        XSync(display, False);
    };
    constexpr int kGrave = 41;  // left of 1
    constexpr int kRo = 89;     // the Brazilian key left of right Shift
    auto grave = place(kGrave, XK_twosuperior);
    auto ro = place(kRo, XK_question);
    EXPECT_EQ(KeyTables::ShortName(0xDF), QStringLiteral("\u00b2"));
    EXPECT_EQ(KeyTables::ShortName(0xC1), QStringLiteral("?"));
    restore(kGrave, grave);
    restore(kRo, ro);
    EXPECT_EQ(KeyTables::ShortName(0xDF), QStringLiteral("`"));
    XCloseDisplay(display);
}

}  // namespace
