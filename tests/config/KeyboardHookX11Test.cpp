// The keyboard hook on a real X server: keys pressed through XTest reach
// the window as the X server and Qt deliver them (key codes, Qt's
// auto-repeat), and come out as 0x8D2 with the right virtual keys and flags.

#include "MessageRecorder.h"
#include "config/WindowKeyboardHook.h"
#include "config/controls/ControlMessages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

// After gtest and Qt: Xlib defines None, Bool and KeyPress as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace tx;

namespace {

using Keys = std::vector<std::pair<int64_t, int64_t>>;

class KeyboardHookX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        field = new QLineEdit(&window);
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        hook.installHook(&window);
        hook.enableHook(true);
    }
    void TearDown() override {
        if (display) {
            XCloseDisplay(display);
        }
    }

    void fake(KeySym sym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime);
        XFlush(display);
    }
    // Waits (handling events) until `count` keys arrived; returns them all.
    Keys waitForKeys(size_t count) {
        const bool arrived = QTest::qWaitFor(
            [&] { return window.of(controls::msg::kHookKey).size() >= count; }, 5000);
        EXPECT_TRUE(arrived);
        Keys out;
        for (const auto& m : window.of(controls::msg::kHookKey)) {
            out.emplace_back(m.wParam, m.lParam);
        }
        window.messages.clear();
        return out;
    }

    Display* display = nullptr;
    test::MessageRecorder window;
    QLineEdit* field = nullptr;
    config::WindowKeyboardHook hook;
};

TEST_F(KeyboardHookX11Test, ServerKeysBecomeVirtualKeysWithTheirFlags) {
    struct Case {
        const char* what;
        KeySym sym;
        int vk;
        int extended;
    } cases[] = {
        {"A", XK_a, 0x41, 0},
        {"right Ctrl", XK_Control_R, 0xA3, 1},
        {"left Shift", XK_Shift_L, 0xA0, 0},
        {"Delete", XK_Delete, 0x2E, 1},
        {"keypad Enter", XK_KP_Enter, 0x6C, 1},
        {"left Windows", XK_Super_L, 0x5B, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake(c.sym, true);
        fake(c.sym, false);
        EXPECT_EQ(waitForKeys(2), (Keys{{c.vk, c.extended}, {c.vk, 128 | c.extended}}));
    }
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(KeyboardHookX11Test, HeldKeyRepeatsItsPressOnly) {
    // A short repeat delay, so a held key repeats at once.
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 30, 15);
    XAutoRepeatOn(display);
    fake(XK_b, true);
    const Keys held = waitForKeys(4);
    fake(XK_b, false);
    ASSERT_GE(held.size(), 4u);
    for (const auto& key : held) {
        EXPECT_EQ(key, (std::pair<int64_t, int64_t>{0x42, 0})) << "presses only while held";
    }
    const bool released = QTest::qWaitFor(
        [&] {
            const auto keys = window.of(controls::msg::kHookKey);
            return !keys.empty() && keys.back().lParam == 128;
        },
        5000);
    ASSERT_TRUE(released);
    const Keys rest = waitForKeys(1);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), (std::pair<int64_t, int64_t>{0x42, 128}));
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
        EXPECT_EQ(rest[i], (std::pair<int64_t, int64_t>{0x42, 0}));
    }
}

}  // namespace
