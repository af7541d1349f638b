// The keyboard hook of macro recording on an offscreen window: key events
// sent to the window's controls become 0x8D2 (virtual key, low-level flags)
// posted to the window while the hook is enabled, and act on nothing else.

#include "MessageRecorder.h"
#include "config/WindowKeyboardHook.h"
#include "config/controls/ControlMessages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

using namespace tx;
using config::WindowKeyboardHook;
namespace M = controls::msg;

namespace {

// Linux key codes as the window system reports them (+ 8).
constexpr uint32_t native(uint32_t linuxKey) {
    // For example, the "A" case passes Linux key 30, so the event carries native code 38.
    return linuxKey + 8;
}

// Each test gets a fresh recording window with a line edit child, and the hook is installed and
// enabled on that window. The posted() helper drains what the hook sent.
class KeyboardHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = new QLineEdit(&window);
        field->setGeometry(10, 10, 100, 20);
        window.show();
        // If the window is never exposed, the test stops here. Only after that is the hook
        // installed and enabled, so every test begins while recording.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        hook.installHook(&window);
        hook.enableHook(true);
    }

    void key(QEvent::Type type, int qtKey, uint32_t nativeCode,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        // The code goes in as the native scan code. The native virtual key and native modifiers
        // are zero, and the event has no text.
        QKeyEvent event(type, qtKey, modifiers, nativeCode, 0, 0, QString(), autoRepeat);
        // The event is delivered at once to the field rather than the window, so the hook has to
        // catch keys aimed at the window's children.
        QApplication::sendEvent(field, &event);
    }
    // The keys posted to the window, after the queue ran.
    std::vector<std::pair<int64_t, int64_t>> posted() {
        // The hook's messages are posted, so the queue must run first or the list would come back
        // empty.
        QApplication::processEvents();
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& m : window.of(M::kHookKey)) {
            out.emplace_back(m.wParam, m.lParam);
        }
        // Clearing the recorder makes each call return only what arrived since the previous call.
        window.messages.clear();
        return out;
    }

    // The window parents the field and deletes it.
    test::MessageRecorder window;
    QLineEdit* field = nullptr;
    // Declared last, so it is destroyed before the window it was installed on.
    WindowKeyboardHook hook;
};

using Keys = std::vector<std::pair<int64_t, int64_t>>;

TEST_F(KeyboardHookTest, KeysBecomeVirtualKeysWithLowLevelFlags) {
    struct Case {
        const char* what;
        int qtKey;
        uint32_t linuxKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
        // A release adds 128 to the flags. For example, right Ctrl gives (0xA3, 1) on press and
        // (0xA3, 129) on release.
        int extended;
    } cases[] = {
        {"A", Qt::Key_A, 30, Qt::NoModifier, 0x41, 0},
        {"left Shift", Qt::Key_Shift, 42, Qt::NoModifier, 0xA0, 0},
        {"right Ctrl", Qt::Key_Control, 97, Qt::NoModifier, 0xA3, 1},
        {"right Alt", Qt::Key_AltGr, 100, Qt::NoModifier, 0xA5, 1},
        {"Delete", Qt::Key_Delete, 111, Qt::NoModifier, 0x2E, 1},
        {"keypad Delete", Qt::Key_Delete, 83, Qt::KeypadModifier, 0x2E, 0},
        {"Up", Qt::Key_Up, 103, Qt::NoModifier, 0x26, 1},
        {"keypad Enter", Qt::Key_Enter, 96, Qt::KeypadModifier, 0x6C, 1},
        {"keypad /", Qt::Key_Slash, 98, Qt::KeypadModifier, 0x6F, 1},
        {"NumLock", Qt::Key_NumLock, 69, Qt::NoModifier, 0x90, 1},
        {"Print Screen", Qt::Key_Print, 99, Qt::NoModifier, 0x2C, 1},
        {"left Windows", Qt::Key_Super_L, 125, Qt::NoModifier, 0x5B, 1},
        {"menu", Qt::Key_Menu, 127, Qt::NoModifier, 0x5D, 1},
        {"Enter", Qt::Key_Return, 28, Qt::NoModifier, 0x0D, 0},
    };
    // Delete shows that the flag follows the key: Linux key 111 gives extended 1, while keypad key
    // 83 with KeypadModifier gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key(QEvent::KeyPress, c.qtKey, native(c.linuxKey), c.modifiers);
        key(QEvent::KeyRelease, c.qtKey, native(c.linuxKey), c.modifiers);
        EXPECT_EQ(posted(), (Keys{{c.vk, c.extended}, {c.vk, 128 | c.extended}}));
    }
    // A click built by QTest rather than by key() still comes out as virtual key 0x58, and the
    // field stays empty.
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_EQ(posted(), (Keys{{0x58, 0}, {0x58, 128}}));
    EXPECT_TRUE(field->text().isEmpty()) << "recorded keys do not type into the field";
}

TEST_F(KeyboardHookTest, HeldKeyRepeatsItsPress) {
    key(QEvent::KeyPress, Qt::Key_A, native(30));
    // Each auto-repeat arrives as a release followed by a press, both flagged. Only the presses
    // are posted, so one first press plus two repeats gives three presses and a single release.
    for (int i = 0; i < 2; ++i) {
        key(QEvent::KeyRelease, Qt::Key_A, native(30), Qt::NoModifier, true);
        key(QEvent::KeyPress, Qt::Key_A, native(30), Qt::NoModifier, true);
    }
    key(QEvent::KeyRelease, Qt::Key_A, native(30));
    EXPECT_EQ(posted(), (Keys{{0x41, 0}, {0x41, 0}, {0x41, 0}, {0x41, 128}}));
}

TEST_F(KeyboardHookTest, NoShortcutFiresWhileRecording) {
    int fired = 0;
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &window);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    field->setFocus();
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    // Ctrl arrives as left Ctrl (0xA2) and wraps the S press and release.
    EXPECT_EQ(posted(), (Keys{{0xA2, 0}, {0x53, 0}, {0x53, 128}, {0xA2, 128}}));

    // Once the hook is disabled, the same Ctrl+S fires the shortcut.
    hook.enableHook(false);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fired, 1) << "the shortcut works again after the recording";
}

TEST_F(KeyboardHookTest, NothingWhileDisabledRemovedOrElsewhere) {
    // Another window of the program: its keys are its own.
    QLineEdit other;
    other.show();
    QTest::keyClick(&other, Qt::Key_B);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(other.text(), QStringLiteral("b"));

    // Mouse input is never taken.
    QTest::mouseClick(field, Qt::LeftButton);
    // A right click on the window itself is not taken either.
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_TRUE(posted().empty());

    hook.enableHook(false);
    QTest::keyClick(field, Qt::Key_C);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(field->text(), QStringLiteral("c")) << "the field types again";

    hook.enableHook(true);
    // After removal, enabling again finds no window, so D and E type into the field after C.
    hook.removeHook();
    QTest::keyClick(field, Qt::Key_D);
    EXPECT_TRUE(posted().empty());
    hook.enableHook(true);  // no window any more: stays off
    QTest::keyClick(field, Qt::Key_E);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(field->text(), QStringLiteral("cde"));
}

}  // namespace
