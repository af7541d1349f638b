// The dialogs that edit one button function, offscreen, driven with
// synthetic keys and clicks on their real controls: key capture, DPI shift,
// multi-shot, rapid fire and macro selection.

#include "ListDriver.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinGlobals.h"
#include "config/dialogs/CDPIShift.h"
#include "config/dialogs/CGunfireDlg.h"
#include "config/dialogs/CKeyExDlg.h"
#include "config/dialogs/CXShoot.h"
#include "config/keys/KeyTables.h"
#include "config/macro/CListBoxEx.h"
#include "config/macro/CMacroNameMenu.h"
#include "config/macro/CMacroSelDlg.h"
#include "config/macro/CVelmorMacroDisplay.h"
#include "platform/MessageReceiver.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>

using namespace tx;
using common::ButtonAssignment;
using controls::CSkinDialog;

namespace {

// Linux key codes as the X server reports them (+ 8).
constexpr uint32_t kNativeRightCtrl = 97 + 8;
// Native scan codes let the dialog tell keypad Enter and the right-hand modifiers from the keys
// that share their Qt key; a native code of 0, as in the left Ctrl case, is expected to give the
// left or main key.
constexpr uint32_t kNativeKeypadEnter = 96 + 8;
constexpr uint32_t kNativeRightShift = 54 + 8;

class SubDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skins load from the test binary folder, and each test starts from default settings with
        // profile 2, the group that record() reads.
        controls::SkinGlobals::setProgramFolder(test::binDir());
        settings = std::make_unique<common::MouseSettings>();
        settings->setDefaults();
        settings->profile = 2;
    }
    // The global program folder is cleared so later tests do not load skins from here.
    void TearDown() override { controls::SkinGlobals::setProgramFolder(QString()); }

    // The reference points into the live settings, so tests set up the record in place and read
    // back what a confirmed dialog wrote; assigning {} clears it.
    ButtonAssignment& record() { return settings->groups[2].buttons[kButton]; }

    // Shows a dialog as its opener would, without a modal loop.
    void open(CSkinDialog& dialog) {
        // show without exec leaves no modal loop running, so the test drives the dialog
        // synchronously and reads result() after it is confirmed or cancelled.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    static void key(QWidget* target, QEvent::Type type, int qtKey, uint32_t native = 0,
                    bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The native code goes into the scan-code slot, while the native virtual key and native
        // modifiers are 0 and the text is empty, so the dialog has only the Qt key, the modifiers
        // and the scan code to go on.
        QKeyEvent event(type, qtKey, modifiers, native, 0, 0, QString(), autoRepeat);
        // sendEvent delivers synchronously, so the target has handled the key by the time this
        // returns.
        QApplication::sendEvent(target, &event);
    }
    static void press(QWidget* target, int qtKey, uint32_t native = 0,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A press is always followed by its release, and neither is marked as auto-repeat.
        key(target, QEvent::KeyPress, qtKey, native, false, modifiers);
        key(target, QEvent::KeyRelease, qtKey, native, false, modifiers);
    }
    // Picks item `id` in an image menu the dialog opened.
    static void pick(controls::CBmpMenu* menu, int index) {
        ASSERT_NE(menu, nullptr);
        // Processing events afterwards lets the pick reach the dialog and the menu close; the
        // tests check the close by the menu accessor turning null.
        click(menu->itemButton(index));
        QApplication::processEvents();
    }

    static constexpr int kButton = 3;
    test::TestFolders folders;
    std::unique_ptr<common::MouseSettings> settings;
};

// ---- key capture ----------------------------------------------------------

TEST_F(SubDialogsTest, KeyCaptureTellsSidesAndKeepsTheLastKey) {
    // usage is the byte the confirmed record must hold in byte5; shown is the display text,
    // including its trailing space.
    struct Case {
        const char* what;
        int qtKey;
        uint32_t native;
        Qt::KeyboardModifiers modifiers;
        int usage;
        const char* shown;
    } cases[] = {
        {"right Ctrl", Qt::Key_Control, kNativeRightCtrl, Qt::NoModifier, 0xE4, "RCtrl "},
        {"left Ctrl, no native code", Qt::Key_Control, 0, Qt::NoModifier, 0xE0, "LCtrl "},
        {"right Shift", Qt::Key_Shift, kNativeRightShift, Qt::NoModifier, 0xE5, "RShift "},
        {"keypad Enter", Qt::Key_Enter, kNativeKeypadEnter, Qt::KeypadModifier, 0x58, "Enter "},
        {"Enter", Qt::Key_Return, 0, Qt::NoModifier, 0x28, "Enter "},
        {"Escape", Qt::Key_Escape, 0, Qt::NoModifier, 0x29, "Esc "},
        {"Tab", Qt::Key_Tab, 0, Qt::NoModifier, 0x2B, "Tab "},
        {"Space", Qt::Key_Space, 0, Qt::NoModifier, 0x2C, "Space "},
        {"keypad 5", Qt::Key_5, 0, Qt::KeypadModifier, 0x5D, "Num5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is cleared so that each case starts with no stored key.
        record() = {};
        dialogs::CKeyExDlg dialog;
        dialog.setButton(settings.get(), kButton);
        open(dialog);
        // Whatever has the focus, the dialog takes the key first.
        dialog.confirmButton()->setFocus();
        // Shift is pressed and released first, yet the display then shows only the case's key, so
        // a later key replaces an earlier one.
        press(dialog.confirmButton(), Qt::Key_Shift, 0);
        // The key goes to the focused confirm button rather than the dialog, which shows the
        // dialog intercepts keys whatever has the focus.
        press(dialog.confirmButton(), c.qtKey, c.native, c.modifiers);
        EXPECT_TRUE(dialog.isVisible()) << "no key closes the dialog";
        EXPECT_EQ(dialog.display()->text(), QString::fromLatin1(c.shown));
        click(dialog.confirmButton());
        EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
        // A captured key confirms as a key function with paramA and paramB both 1, keys[0] 0 and
        // the key's usage in byte5.
        EXPECT_EQ(record().code, common::kCodeKey);
        EXPECT_EQ(record().paramA, 1);
        EXPECT_EQ(record().paramB, 1);
        EXPECT_EQ(record().keys[0], 0);
        EXPECT_EQ(record().byte5(), c.usage);
    }
}

TEST_F(SubDialogsTest, KeyCaptureLoadsTheStoredKeyAndIgnoresRepeats) {
    record().code = common::kCodeKey;
    record().paramB = 1;
    record().keys[0] = 0x05;  // extra flags: shown as 10 ms
    record().setByte5(0x04);  // A
    dialogs::CKeyExDlg dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("A(10ms) "));
    EXPECT_TRUE(dialog.display()->highlighted());

    // A new press replaces the loaded key and drops the highlight, while the auto-repeat of C, a
    // key that was never pressed, is ignored.
    key(&dialog, QEvent::KeyPress, Qt::Key_B, 0);
    key(&dialog, QEvent::KeyPress, Qt::Key_C, 0, true);  // auto-repeat of another key
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("B "));
    EXPECT_FALSE(dialog.display()->highlighted());
    // B was pressed and never released, so a further press through PushKey is refused with -1.
    EXPECT_EQ(dialog.PushKey(dialogs::CBaseKeyPressDlg::kPressed, 0x44, 0), -1) << "one key held";

    // Cancelling leaves the record as it was.
    click(dialog.cancelButton());
    EXPECT_EQ(dialog.result(), CSkinDialog::IDCANCEL);
    // Cancelling writes nothing: byte5 and the extra flags in keys[0] stay as they were loaded.
    EXPECT_EQ(record().byte5(), 0x04);
    EXPECT_EQ(record().keys[0], 0x05);
}

// A key released before any press (the Enter that opened the menu, a
// modifier) leaves the loaded key shown and stored.
TEST_F(SubDialogsTest, KeyCaptureAReleaseKeepsTheLoadedKey) {
    record().code = common::kCodeKey;
    record().paramB = 1;
    record().setByte5(0x04);  // A
    dialogs::CKeyExDlg dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    // Only a release arrives, with no press before it, so the loaded A must stay shown and, after
    // confirming, stored.
    key(&dialog, QEvent::KeyRelease, Qt::Key_Shift, kNativeRightShift);
    EXPECT_EQ(dialog.display()->text(), QStringLiteral("A "));
    click(dialog.confirmButton());
    EXPECT_EQ(record().code, common::kCodeKey);
    EXPECT_EQ(record().paramB, 1);
    EXPECT_EQ(record().byte5(), 0x04);
}

TEST_F(SubDialogsTest, KeyCaptureWithoutAKey) {
    record().code = common::kCodeKey;
    record().paramB = 2;  // not one stored key
    record().setByte5(0x04);
    dialogs::CKeyExDlg dialog;
    dialog.setButton(settings.get(), kButton);
    // With paramB not 1 no key is shown, and confirming turns the function off: code off, paramB 0
    // and byte5 0.
    open(dialog);
    EXPECT_EQ(dialog.display()->text(), QString());
    click(dialog.confirmButton());
    EXPECT_EQ(record().paramB, 0);
    EXPECT_EQ(record().code, common::kCodeOff);
    EXPECT_EQ(record().byte5(), 0);
}

// ---- DPI shift --------------------------------------------------------------

TEST_F(SubDialogsTest, DpiShiftStartsAtOneAndTakesThePickedValue) {
    {
        // The inner scope destroys this dialog before the next one is built.
        dialogs::CDPIShift dialog;
        open(dialog);
        // The value a confirmation stores is shown from the start.
        EXPECT_EQ(dialog.valueButton()->GetText(), QStringLiteral("250"));
        click(dialog.confirmButton());
        EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
        // With no pick at all, confirming gives Selection 1, the entry whose value 250 was shown
        // from the start.
        EXPECT_EQ(dialog.Selection(), 1);
    }
    dialogs::CDPIShift dialog;
    open(dialog);
    click(dialog.valueButton());
    // A pick the menu does not offer changes nothing.
    platform::sendMessage(&dialog, controls::msg::kMenuPicked, 0, controls::msg::makeLong(0, 200));
    // sendMessage handed the dialog a pick directly, with an lParam value the menu does not hold,
    // so Selection stays 1 and the text stays 250.
    EXPECT_EQ(dialog.Selection(), 1);
    EXPECT_EQ(dialog.valueButton()->GetText(), QStringLiteral("250"));
    ASSERT_NE(dialog.valueMenu(), nullptr);
    // The menu offers four values; picking index 2 shows 750, and the later Enter confirms it as
    // Selection 3.
    EXPECT_EQ(dialog.valueMenu()->items().size(), 4u);
    pick(dialog.valueMenu(), 2);
    EXPECT_EQ(dialog.valueMenu(), nullptr) << "closed by the pick";
    EXPECT_EQ(dialog.valueButton()->GetText(), QStringLiteral("750"));
    // Escape closes the open value menu first, then cancels the dialog.
    click(dialog.valueButton());
    ASSERT_NE(dialog.valueMenu(), nullptr);
    // The first Escape only closes the open value menu, and the dialog stays visible.
    press(&dialog, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(dialog.valueMenu(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
    press(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), CSkinDialog::IDOK) << "Enter confirms";
    EXPECT_EQ(dialog.Selection(), 3);
    // On a fresh dialog with no menu open, Escape hides it with the result IDCANCEL.
    dialogs::CDPIShift escaped;
    open(escaped);
    press(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(escaped.result(), CSkinDialog::IDCANCEL);
}

// ---- multi-shot ---------------------------------------------------------------

TEST_F(SubDialogsTest, MultiShotMouseSourceClearsTheKeyBytes) {
    record().code = common::kCodeKey;
    // Every key byte is set to 0x11 so the test can see which bytes a mouse-source confirmation
    // clears.
    std::fill(std::begin(record().keys), std::end(record().keys), uint8_t(0x11));
    dialogs::CXShoot dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    EXPECT_EQ(dialog.countField()->text(), QString()) << "not multi-shot yet";
    click(dialog.sourceSelector());
    // Index 1 is the Right mouse source; a mouse source fills the source field itself and disables
    // it.
    pick(dialog.valueMenu(), 1);  // "Right"
    EXPECT_EQ(dialog.sourceField()->text(), QStringLiteral("Right"));
    EXPECT_FALSE(dialog.sourceField()->isEnabled());
    QTest::keyClicks(dialog.countField(), "4");
    // 300 is more than the interval field takes, so it shows 255 instead.
    QTest::keyClicks(dialog.intervalField(), "300");
    EXPECT_EQ(dialog.intervalField()->text(), QStringLiteral("255"));
    click(dialog.confirmButton());
    // Confirming stores a rapid-fire function: paramA is the count 4, paramB the clamped interval
    // 255, byte5 0x82 for the Right source, and the key bytes are cleared, checked at indexes 0, 2
    // and 119.
    EXPECT_EQ(record().code, common::kCodeRapidFire);
    EXPECT_EQ(record().paramA, 4);
    EXPECT_EQ(record().paramB, 255);
    EXPECT_EQ(record().byte5(), 0x82);
    EXPECT_EQ(record().keys[0], 0);
    EXPECT_EQ(record().keys[2], 0);
    EXPECT_EQ(record().keys[119], 0);
}

TEST_F(SubDialogsTest, MultiShotKeyboardSource) {
    record().code = common::kCodeRapidFire;
    record().paramA = 5;
    record().paramB = 20;
    // A keyboard source with key B, count 5 and interval 20, all of which the dialog must show on
    // opening.
    record().setByte5(0x05);  // B
    {
        dialogs::CXShoot dialog;
        dialog.setButton(settings.get(), kButton);
        open(dialog);
        EXPECT_EQ(dialog.sourceField()->text(), QStringLiteral("B"));
        EXPECT_EQ(dialog.countField()->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog.intervalField()->text(), QStringLiteral("20"));
        // Keyboard, nothing typed: the stored key, shown.
        click(dialog.sourceSelector());
        // Index 3 is the Keyboard entry; with nothing typed, the field keeps showing the stored B.
        pick(dialog.valueMenu(), 3);
        EXPECT_EQ(dialog.sourceField()->text(), QStringLiteral("B"));
        // An emptied count is rewritten as 1.
        dialog.countField()->clear();
        EXPECT_EQ(dialog.countField()->text(), QStringLiteral("1"));
        click(dialog.confirmButton());
        EXPECT_EQ(record().byte5(), 0x05);
        EXPECT_EQ(record().paramA, 1);
    }
    // From a mouse-button source, "Keyboard" with no key typed confirms
    // nothing: the dialog waits for the key it shows as missing.
    record().setByte5(dialogs::CXShoot::kRightCode);
    dialogs::CXShoot dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    click(dialog.sourceSelector());
    // With the Right code stored, picking Keyboard leaves the source field empty, and an empty
    // keyboard source keeps confirm from closing the dialog or touching the record.
    pick(dialog.valueMenu(), 3);
    EXPECT_EQ(dialog.sourceField()->text(), QString());
    click(dialog.confirmButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(record().byte5(), dialogs::CXShoot::kRightCode);
    QTest::keyClicks(dialog.sourceField(), "a");
    click(dialog.confirmButton());
    EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
    // Typing a lowercase a stores the usage of 'A'.
    EXPECT_EQ(record().byte5(), keys::KeyTables::Usage('A'));
}

// ---- rapid fire ---------------------------------------------------------------

TEST_F(SubDialogsTest, RapidFireDefaultsToggleAndFieldChecks) {
    // Coming from a key function, the dialog shows its own defaults: rate 30, continuous on with
    // count 0 and disabled, and interval 10.
    record().code = common::kCodeKey;
    record().setByte5(0x77);
    dialogs::CGunfireDlg dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    EXPECT_EQ(dialog.rate(), 30);
    EXPECT_EQ(dialog.rateLabel()->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.countField()->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog.countField()->isEnabled());
    EXPECT_TRUE(dialog.continuousToggle()->GetCheck());
    EXPECT_EQ(dialog.intervalField()->text(), QStringLiteral("10"));

    click(dialog.continuousToggle());  // off: three shots
    EXPECT_EQ(dialog.countField()->text(), QStringLiteral("3"));
    EXPECT_TRUE(dialog.countField()->isEnabled());
    // Typed counts are clamped to 1..255: 300 shows 255 and 0 shows 1.
    for (const auto& [typed, shown] : {std::pair{"300", "255"}, std::pair{"0", "1"}}) {
        dialog.countField()->clear();
        QTest::keyClicks(dialog.countField(), typed);
        QApplication::processEvents();
        EXPECT_EQ(dialog.countField()->text(), QString::fromLatin1(shown)) << typed;
    }
    // A click on the slider's track at 120 reports it to the dialog.
    controls::CPngHSliderBar* slider = dialog.rateSlider();
    EXPECT_EQ(slider->thumb().value(), 30);
    int x = 0;
    // valueAtClick takes a coordinate in the slider's parent, hence slider->x() plus the column;
    // the scan stops at the first column reading 120 or more, or at the end of the track.
    while (x < slider->width() && slider->valueAtClick(slider->x() + x) < 120) {
        ++x;
    }
    // The click lands at mid-height so it falls on the track.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(dialog.rateLabel()->text(), QStringLiteral("120"));

    // Toggle on again: a key released in the interval field leaves the
    // count as the toggle says, held (0).
    click(dialog.continuousToggle());
    EXPECT_EQ(dialog.countField()->text(), QStringLiteral("0"));
    // The interval field held 10 and the typed 5 ends up after it, so it reads 105, which
    // confirming stores as paramB.
    QTest::keyClick(dialog.intervalField(), Qt::Key_5);
    QApplication::processEvents();
    EXPECT_EQ(dialog.countField()->text(), QStringLiteral("0"));
    click(dialog.confirmButton());
    // Confirming stores the count 0 as paramA, the interval 105 as paramB and the rate 120 in
    // byte5.
    EXPECT_EQ(record().paramA, 0);
    EXPECT_EQ(record().paramB, 105);
    EXPECT_EQ(record().byte5(), 120);
}

TEST_F(SubDialogsTest, RapidFireEnterAndEscape) {
    record().code = common::kCodeGunFire;
    record().paramA = 7;
    record().paramB = 40;
    record().setByte5(90);
    {
        dialogs::CGunfireDlg dialog;
        dialog.setButton(settings.get(), kButton);
        open(dialog);
        EXPECT_EQ(dialog.countField()->text(), QStringLiteral("7"));
        EXPECT_FALSE(dialog.continuousToggle()->GetCheck());
        click(dialog.continuousToggle());
        // Return after turning the toggle on stores the shown count 0, while the interval and rate
        // keep their loaded 40 and 90.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
        EXPECT_EQ(record().paramA, 0) << "Enter stores what the dialog shows, as OK does";
        EXPECT_EQ(record().paramB, 40);
        EXPECT_EQ(record().byte5(), 90);
    }
    {
        // From another function: Enter stores the dialog's own defaults,
        // not the previous function's bytes.
        record().code = common::kCodeKey;
        // A key function's params 1, 1 and byte5 0x04 are what Enter must replace with 0, 10 and
        // 30.
        record().paramA = 1;
        record().paramB = 1;
        record().setByte5(0x04);
        dialogs::CGunfireDlg dialog;
        dialog.setButton(settings.get(), kButton);
        open(dialog);
        QTest::keyClick(&dialog, Qt::Key_Enter);
        EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
        EXPECT_EQ(record().byte5(), 30);
        EXPECT_EQ(record().paramA, 0);
        EXPECT_EQ(record().paramB, 10);
    }
    dialogs::CGunfireDlg dialog;
    dialog.setButton(settings.get(), kButton);
    open(dialog);
    // Escape cancels without storing anything.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), CSkinDialog::IDCANCEL);
}

// ---- macro selection --------------------------------------------------------

// The dialog places itself over its owner, and the name list opens under
// the name box wherever the owner is; the keys work the list while it is
// open and Escape closes it without a choice.
TEST_F(SubDialogsTest, MacroSelectionListOpensUnderItsBoxAndTakesKeys) {
    namespace L = controls::layout;
    QWidget owner;
    // The owner sits at 100, 80 with size 600 by 450, and the dialog's centre must match the
    // owner's centre exactly.
    owner.setGeometry(100, 80, 600, 450);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    macro::CMacroSelDlg dialog(
        {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, &owner);
    open(dialog);
    EXPECT_EQ(dialog.geometry().center(), owner.geometry().center());
    click(dialog.nameBox());
    ASSERT_NE(dialog.nameMenu(), nullptr);
    // The list's expected top-left is the dialog's top-left moved by the name box's left and
    // bottom edges from the layout table.
    const QPoint underBox(L::macrosel::kNameBox.rect.left, L::macrosel::kNameBox.rect.bottom);
    EXPECT_EQ(dialog.nameMenu()->geometry().topLeft(), dialog.geometry().topLeft() + underBox);
    // Three names give three rows of the default item height.
    EXPECT_EQ(dialog.nameMenu()->height(), 3 * macro::CListBoxEx::kDefaultItemHeight);

    // Keys go to the focused widget if there is one, else to the dialog, and the same target is
    // reused for every key that follows.
    QWidget* focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(focused, Qt::Key_Down);
    QTest::keyClick(focused, Qt::Key_Down);
    QTest::keyClick(focused, Qt::Key_Up);
    QTest::keyClick(focused, Qt::Key_Up);
    EXPECT_EQ(dialog.nameMenu()->list()->GetCurSel(), 2) << "Up from the first row wraps";
    // Return in the open list picks the selected row and closes the list.
    QTest::keyClick(focused, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialog.nameMenu(), nullptr);
    EXPECT_EQ(dialog.nameBox()->GetText(), QStringLiteral("three"));
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the list chooses a name, not the dialog's OK";

    click(dialog.nameBox());
    ASSERT_NE(dialog.nameMenu(), nullptr);
    QTest::keyClick(focused, Qt::Key_Down);
    // Escape closes the list without a choice, even after Down has moved the selection.
    QTest::keyClick(focused, Qt::Key_Escape);
    EXPECT_EQ(dialog.nameMenu(), nullptr);
    EXPECT_TRUE(dialog.isVisible()) << "Escape closes the list first";
    EXPECT_EQ(dialog.nameBox()->GetText(), QStringLiteral("three"));
    // With the list closed, Return confirms the dialog with the name box's choice, index 2.
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
    EXPECT_EQ(dialog.ChosenIndex(), 2);
}

TEST_F(SubDialogsTest, MacroSelectionChoosesNameAndMode) {
    {
        macro::CMacroSelDlg dialog({QStringLiteral("one"), QStringLiteral("two")});
        open(dialog);
        EXPECT_TRUE(dialog.modeButton(0)->GetCheck());
        // OK without a choice takes the first macro: the box shows it.
        EXPECT_EQ(dialog.nameBox()->GetText(), QStringLiteral("one"));
        click(dialog.confirmButton());
        EXPECT_EQ(dialog.result(), CSkinDialog::IDOK);
        EXPECT_EQ(dialog.ChosenIndex(), 0);
        EXPECT_EQ(dialog.RunMode(), 0);
    }
    macro::CMacroSelDlg dialog({QStringLiteral("one"), QStringLiteral("two")});
    open(dialog);
    click(dialog.nameBox());
    ASSERT_NE(dialog.nameMenu(), nullptr);
    EXPECT_EQ(dialog.nameMenu()->list()->GetCount(), 2);
    // A click on row 1 chooses it and closes the list, as Enter does.
    test::clickItem(*dialog.nameMenu()->list(), 1);
    QApplication::processEvents();
    EXPECT_EQ(dialog.nameMenu(), nullptr);
    EXPECT_EQ(dialog.nameBox()->GetText(), QStringLiteral("two"));
    // The mode buttons are exclusive: checking mode 2 unchecks mode 0.
    click(dialog.modeButton(2));
    EXPECT_FALSE(dialog.modeButton(0)->GetCheck());
    EXPECT_TRUE(dialog.modeButton(2)->GetCheck());
    click(dialog.confirmButton());
    EXPECT_EQ(dialog.ChosenIndex(), 1);
    EXPECT_EQ(dialog.ChosenName(), QStringLiteral("two"));
    EXPECT_EQ(dialog.RunMode(), 2);
}

}  // namespace
