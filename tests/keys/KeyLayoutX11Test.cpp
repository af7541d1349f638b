// Short names take the character from the X11 keyboard map when a display
// is there, and see a map changed meanwhile.
#include "config/macro/KeyTables.h"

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

}  // namespace
