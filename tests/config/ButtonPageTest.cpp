// The button assignment page offscreen: the assignment menu opened by a
// click on a row, picks through the menu's own buttons, the left-button
// guard, the dialogs (answered through the modal seam), the captions, and
// what reaches Mouse.ini and a stand-in service window.

#include "ListDriver.h"
#include "MenuDriver.h"
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/AssignmentMenu.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubDialog.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "config/dialogs/CKeyExDlg.h"
#include "config/macro/CListBoxEx.h"
#include "config/macro/CMacroNameMenu.h"
#include "config/macro/CMacroSelDlg.h"
#include "platform/MessageReceiver.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstring>
#include <functional>
#include <string>

using namespace tx;
using common::MouseSettings;
using config::CQuenzaDlg;

namespace {

// Each test builds a fresh configuration window on the button page. Message boxes and sub-dialogs
// go through the Modal runners, and what the window sends to the service window is collected by
// the recorder behind the endpoint.
class ButtonPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::SkinGlobals::setProgramFolder(test::binDir());
        // Message boxes never block here: each one is recorded in boxes as "caption|text" and
        // answered with 1, so a test can check both which warning appeared and how many.
        controls::Modal::setBoxRunner(
            [this](QWidget*, const QString& text, const QString& caption) {
                boxes.push_back(caption + QLatin1Char('|') + text);
                return 1;
            });
        // A fatal ASSERT failure in SetUp ends it, and gtest then skips the test body, so no test
        // runs against an unexposed window or an endpoint that is not listening.
        window = std::make_unique<CQuenzaDlg>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->goToPage(config::kButtonPage);
        // service.of() only sees messages that reach this endpoint, so it must be listening before
        // any pick sends kWriteButton.
        ASSERT_TRUE(endpoint.listen());
    }
    void TearDown() override {
        // The window is destroyed first, while the runners and program folder it was built with
        // are still set. The runners are then emptied so that no test lambda, which may capture
        // test locals, outlives its test.
        window.reset();
        controls::Modal::setBoxRunner({});
        controls::Modal::setDialogRunner({});
        controls::SkinGlobals::setProgramFolder(QString());
    }

    config::ButtonPage& page() { return *window->buttonPage(); }
    MouseSettings& settings() { return window->settings(); }
    // Reaches the in-memory group of the current profile, so setting settings().profile beforehand
    // chooses which group a row index edits.
    common::ButtonAssignment& record(int row) {
        return settings().groups[settings().profile].buttons[row];
    }
    // Captions are compared with the BUTTONPAGE section of the window's own language file, so the
    // checks hold whatever language that file holds.
    QString text(const char* key) const {
        return xml::GetLanguageString(window->LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                      QString::fromLatin1(key));
    }
    QString caption(int row) {
        // The static_cast does not check the row's type; the row must really be a CBitmapBtn.
        return static_cast<controls::CBitmapBtn*>(page().row(row))->GetText();
    }
    QByteArray fileBytes() const {
        QFile file(window->settingsPath());
        // An absent or unreadable file gives empty bytes, so before/after comparisons still work
        // when nothing was ever saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    MouseSettings fileSettings() const {
        // Defaults are set first and the file loaded over them, so the result shows what a fresh
        // load of Mouse.ini gives, not the window's in-memory copy.
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(window->settingsPath());
        return *s;
    }
    // A click on the row, as the user does; the menu must be open then.
    controls::CBmpMenu* openMenu(int row) {
        controls::CBmpMenu* menu = test::openRowMenu(*window, row);
        // EXPECT rather than ASSERT, because gtest's fatal asserts only work in functions
        // returning void; a null menu is reported and returned for the caller to ASSERT on.
        EXPECT_NE(menu, nullptr);
        EXPECT_EQ(window->menuRow(), row);
        return menu;
    }
    // A failed ASSERT inside a helper returns only from the helper, so the test goes on with the
    // failure already recorded.
    void pickItem(int row, int index) { ASSERT_TRUE(test::pickItem(*window, row, index)); }
    void pickSubItem(int row, int index, int sub) {
        ASSERT_TRUE(test::pickSubItem(*window, row, index, sub));
    }
    // Only one left click: on row 0; the other buttons middle.
    void keepOneLeftClick() {
        // Every row of the current profile's group becomes middle first, so afterwards row 0 is
        // the only left click.
        for (auto& b : settings().groups[settings().profile].buttons) {
            b.code = common::kCodeMiddle;
        }
        record(0).code = common::kCodeClick;
    }
    void addMacros(int count) {
        // The names are m0, m1, … in the order they are added, kept in the list bound to the
        // settings path.
        common::MacroList list(window->settingsPath());
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(list.add(QStringLiteral("m%1").arg(i)));
        }
    }

    // Members are destroyed in reverse order, so folders outlives everything declared after it.
    // service is declared before endpoint, which keeps its address, so service outlives the
    // endpoint.
    test::TestFolders folders;
    std::unique_ptr<CQuenzaDlg> window;
    test::MessageRecorder service;
    platform::WindowEndpoint endpoint{QString::fromLatin1(msg::kServiceTitle), &service};
    std::vector<QString> boxes;
};

TEST_F(ButtonPageTest, APlainPickIsStoredWrittenAndSent) {
    // Profile index 1 is set before the pick so the message can be seen to carry it in wParam,
    // with the row in lParam.
    settings().profile = 1;
    pickItem(4, 4);  // "BUTTON4"
    EXPECT_EQ(window->openMenu(), nullptr);
    EXPECT_EQ(window->menuRow(), -1);
    EXPECT_EQ(record(4).code, common::kCodeButton4);
    // The file is checked as well as memory: a pick both stores the row and writes Mouse.ini.
    EXPECT_EQ(fileSettings().groups[1].buttons[4].code, common::kCodeButton4);
    EXPECT_EQ(caption(4), text("BUTTON4"));
    const auto sent = service.of(msg::kWriteButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 1);
    EXPECT_EQ(sent[0].lParam, 4);

    // A sub-item pick takes the item index and then the sub-item index. It also sends, making two
    // kWriteButton messages in all.
    pickSubItem(5, 10, 5);  // "MEDIACOMMAND" / "VOLUMEDOWN"
    EXPECT_EQ(record(5).code, common::kCodeVolumeDown);
    EXPECT_EQ(caption(5), text("VOLUMEDOWN"));
    EXPECT_EQ(service.of(msg::kWriteButton).size(), 2u);
}

TEST_F(ButtonPageTest, TheLastLeftClickIsGuarded) {
    // Row 0 is the only left click. Saving gives a byte image to prove that the refused picks
    // below leave the file untouched.
    keepOneLeftClick();
    settings().save(window->settingsPath());
    const QByteArray before = fileBytes();
    // Moving the last left click away is refused: one WARN3 box with the "Warning" caption, and
    // the row keeps its click.
    pickItem(0, 1);  // "MENU"
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QStringLiteral("Warning|") + text("WARN3"));
    EXPECT_EQ(record(0).code, common::kCodeClick);
    // Re-picking the row's current function shows no box, writes nothing and sends nothing.
    pickItem(0, 0);  // "CLICK" again: nothing at all
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(service.messages.empty());

    // Another row may change; a second left click frees the first.
    pickItem(3, 0);
    EXPECT_EQ(record(3).code, common::kCodeClick);
    pickItem(0, 2);
    EXPECT_EQ(record(0).code, common::kCodeMiddle);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ButtonPageTest, ShiftSubMenuListsTheOtherProfiles) {
    // At profile index 2 the SHIFT3 entry is left out, so the sub-menu holds SHIFT1, SHIFT2,
    // SHIFT4 and SHIFT5 and the ids jump from 114 to 116.
    settings().profile = 2;
    controls::CBmpMenu* menu = openMenu(1);
    ASSERT_NE(menu, nullptr);
    // Thirteen items, checked by position: item 11 is the shift entry with id 15, item 12 has id
    // 7, and item 7 carries 11 sub-items.
    ASSERT_EQ(menu->items().size(), 13u);
    const auto& shift = menu->items()[11];
    EXPECT_EQ(shift.id, 15);
    ASSERT_EQ(shift.subItems.size(), 4u);
    const int ids[] = {113, 114, 116, 117};
    const char* keys[] = {"SHIFT1", "SHIFT2", "SHIFT4", "SHIFT5"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shift.subItems[i].id, ids[i]);
        EXPECT_EQ(shift.subItems[i].text, text(keys[i]));
    }
    EXPECT_EQ(menu->items()[12].id, 7);
    EXPECT_EQ(menu->items()[7].subItems.size(), 11u);
}

TEST_F(ButtonPageTest, ACancelledKeyCaptureStillWritesAndSends) {
    // Row 2 starts as a DPI-up button and is saved that way, so the file has a known state before
    // the capture.
    record(2).code = common::kCodeDpiUp;
    settings().save(window->settingsPath());
    bool ran = false;
    // The runner also records whether it really received a CKeyExDlg, because the static_cast
    // below would not notice if it did not.
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        ran = dynamic_cast<dialogs::CKeyExDlg*>(&dialog) != nullptr;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Q);
        QTest::mouseClick(static_cast<dialogs::CKeyExDlg&>(dialog).cancelButton(), Qt::LeftButton);
        return dialog.result();
    });
    // paramA changes only in memory, after the save. Finding 9 in the file afterwards shows that
    // the cancelled capture still rewrote the row from memory.
    record(2).paramA = 9;
    pickSubItem(2, 7, 9);  // "ADVANCEDCOMMAND" / "ASSIGNKEY"
    EXPECT_TRUE(ran);
    EXPECT_EQ(record(2).code, common::kCodeDpiUp);
    EXPECT_EQ(fileSettings().groups[settings().profile].buttons[2].paramA, 9) << "rewritten";
    const auto sent = service.of(msg::kWriteButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lParam, 2);

    // Confirmed: code 5 with the key.
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Q);
        QTest::mouseClick(static_cast<dialogs::CKeyExDlg&>(dialog).confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    // The same pick, confirmed this time, stores the key function with the typed Q and shows "Q"
    // as the caption.
    pickSubItem(2, 7, 9);
    EXPECT_EQ(record(2).code, common::kCodeKey);
    EXPECT_EQ(record(2).byte5(), 0x14);
    EXPECT_EQ(caption(2), QStringLiteral("Q"));
}

// Closing the window (the service's or the tray's WM_CLOSE, the window
// manager's close) while a sub-dialog is open ends the dialog as cancelled:
// it leaves the screen, and an OK given afterwards writes nothing to the
// file and sends nothing to the service.
TEST_F(ButtonPageTest, ClosingTheWindowCancelsAnOpenDialogAndItsOkWritesNothing) {
    // One macro exists, so the macro pick opens the selection dialog; with an empty list it would
    // lead to the macro page instead, as MacroFlow shows.
    addMacros(1);
    struct Pick {
        const char* what;
        int row, item, sub;  // sub -1: a plain item
    } picks[] = {
        {"single key", 2, 7, 9}, {"rapid fire", 3, 7, 10}, {"multi-shot", 4, 7, 8},
        {"DPI shift", 5, 7, 5},  {"macro", 6, 6, -1},
    };
    struct Close {
        const char* what;
        std::function<void(CQuenzaDlg&)> close;
    } closes[] = {
        {"WM_CLOSE", [](CQuenzaDlg& w) { platform::sendMessage(&w, platform::WM_CLOSE, 0, 0); }},
        {"window manager", [](CQuenzaDlg& w) { w.close(); }},
    };
    // Each of the two ways of closing is tried with each of the five dialog-opening picks, ten
    // cases in all.
    for (const Close& c : closes) {
        for (const Pick& p : picks) {
            SCOPED_TRACE(std::string(c.what) + " / " + p.what);
            // The previous case left its window closed, so each case builds and shows a new one;
            // the assignment destroys the old window.
            window = std::make_unique<CQuenzaDlg>();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            window->goToPage(config::kButtonPage);
            // A fresh byte image and an emptied recorder for each case, so every case is judged
            // only by what its own pick did.
            const QByteArray before = fileBytes();
            service.messages.clear();
            bool ran = false;
            bool leftOnScreen = true;
            // The close is issued from inside the runner, while the pick is still waiting on the
            // dialog. processEvents lets it take effect before the dialog's visibility is read.
            controls::Modal::setDialogRunner([&](QDialog& dialog) {
                ran = true;
                dialog.show();
                c.close(*window);
                QApplication::processEvents();
                leftOnScreen = dialog.isVisible();
                // The user answers OK afterwards, as far as the dialog lets.
                QTest::mouseClick(static_cast<controls::CSubDialog&>(dialog).confirmButton(),
                                  Qt::LeftButton);
                return dialog.result();
            });
            if (p.sub < 0) {
                pickItem(p.row, p.item);
            } else {
                pickSubItem(p.row, p.item, p.sub);
            }
            // Cleared before the checks: the lambda holds references to this iteration's c, ran
            // and leftOnScreen, which end with the loop body.
            controls::Modal::setDialogRunner({});
            EXPECT_TRUE(ran);
            EXPECT_FALSE(leftOnScreen);
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(fileBytes(), before);
            EXPECT_TRUE(service.messages.empty());
        }
    }
}

TEST_F(ButtonPageTest, CaptionsOfKeysAndMacros) {
    addMacros(2);
    struct Case {
        uint8_t code;
        uint8_t byte5;
        uint8_t paramB;
        QString caption;
    } cases[] = {
        {common::kCodeKey, 0x04, 0, QStringLiteral("A")},
        {common::kCodeKey, 0x5D, 0, QStringLiteral("Num5")},
        {common::kCodeKey, 0x53, 0, QStringLiteral("Numlock")},
        {common::kCodeKey, 0x33, 0, QStringLiteral(";")},
        {common::kCodeKey, 0x99, 0, QStringLiteral("key")},
        {common::kCodeMacro, 0, 0x41, QStringLiteral("m1")},
        {common::kCodeMacro, 0, 0x42, text("OFFBUTTON")},
        {common::kCodeDpiShift, 0, 0, text("DPISHIFT")},
        {common::kCodeShift1 + 2, 0, 0, text("SHIFT3")},
    };
    // Row i gets case i, so rows 0 to 8 are set and the caption check below reads them by the same
    // index.
    for (size_t i = 0; i < std::size(cases); ++i) {
        record(int(i)).code = cases[i].code;
        record(int(i)).setByte5(cases[i].byte5);
        record(int(i)).paramB = cases[i].paramB;
    }
    // The records were changed directly, so the rows are refreshed before their captions are read.
    page().RefreshButtonRows();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(caption(int(i)), cases[i].caption) << i;
    }
    // With m0 and m1 listed, paramB 0x41 names index 1, and the refresh stores the name m1 in the
    // row. 0x42 would be index 2, one past the end.
    EXPECT_EQ(record(5).macro(), QStringLiteral("m1"));
    EXPECT_EQ(record(6).code, common::kCodeOff) << "the macro past the end is switched off";
}

TEST_F(ButtonPageTest, MacroFlow) {
    // No macro yet: the pick leads to the macro page.
    pickItem(1, 6);
    EXPECT_EQ(window->currentPage(), config::kMacroPage);
    EXPECT_TRUE(service.messages.empty());
    window->goToPage(config::kButtonPage);

    // Eight macros, m0 to m7. Rows 1 to 7 take m0 to m6 by index in the low bits of paramB, with
    // 0x40 set, so seven different macros are in use.
    addMacros(8);
    for (int r = 1; r <= 7; ++r) {
        record(r).code = common::kCodeMacro;
        record(r).paramB = uint8_t(0x40 | (r - 1));
    }
    page().RefreshButtonRows();
    ASSERT_EQ(page().assignedMacros().size(), 7);
    // chosen is the name-list index and mode the mode button the runner clicks. Both are read on
    // every run, so changing them between picks steers the next dialog.
    int chosen = 7;
    int mode = 1;
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        auto& select = static_cast<macro::CMacroSelDlg&>(dialog);
        select.show();
        QTest::mouseClick(select.nameBox(), Qt::LeftButton);
        test::clickItem(*select.nameMenu()->list(), chosen);
        QApplication::processEvents();
        QTest::mouseClick(select.modeButton(mode), Qt::LeftButton);
        QTest::mouseClick(select.confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    // An eighth different macro is refused without any change.
    settings().save(window->settingsPath());
    const QByteArray before = fileBytes();
    // chosen 7 is m7, an eighth different macro, so row 8 keeps its code and nothing is saved or
    // sent.
    const uint8_t code = record(8).code;
    pickItem(8, 6);
    EXPECT_EQ(record(8).code, code);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(service.messages.empty());

    // One already in the mouse is fine, in any mode.
    chosen = 3;
    // m3 is already held by row 4, so row 8 may take it too; with mode 1, paramB becomes 0x40 | 3.
    pickItem(8, 6);
    EXPECT_EQ(record(8).code, common::kCodeMacro);
    EXPECT_EQ(record(8).paramB, 0x40 | 3);
    EXPECT_EQ(record(8).number, 0xFF) << "repeat until pressed again";
    EXPECT_EQ(record(8).paramA, 1) << "no macro file: loop time 1";
    EXPECT_EQ(caption(8), QStringLiteral("m3"));
    EXPECT_EQ(service.of(msg::kWriteButton).size(), 1u);

    // Replacing a row's macro with a new one frees a slot only when no
    // other row keeps the old one.
    chosen = 7;
    mode = 2;
    // Row 8 gives up m3, which row 4 still holds. Row 1 alone holds m0, so replacing it with m7
    // frees that slot and the pick goes through.
    record(8).code = common::kCodeMiddle;
    pickItem(1, 6);
    // Mode button 2 sets 0x80 instead of 0x40 above m7's index 7, and stores number 2 instead of
    // the 0xFF that mode 1 gave.
    EXPECT_EQ(record(1).paramB, 0x80 | 7);
    EXPECT_EQ(record(1).number, 2);
}

// A profile switched on the mouse while a button's dialog is open: the
// edit lands on the (profile, button) of the pick, whole, and 0x513 names it.
TEST_F(ButtonPageTest, AProfileChangeDuringADialogKeepsTheEditOnThePickedProfile) {
    settings().save(window->settingsPath());
    // Saved first, so the file matches the window; profile index 2's button 3 is copied for a
    // byte-wise comparison afterwards.
    const common::ButtonAssignment otherBefore = fileSettings().groups[2].buttons[3];
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        dialog.show();
        // While the dialog is open, the file is switched to profile 2 and the window is told, as
        // happens when the profile changes on the mouse.
        EXPECT_TRUE(common::MouseSettings::writeProfile(window->settingsPath(), 2));
        platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedProfile, 2);
        QTest::keyClick(&dialog, Qt::Key_Q);
        QTest::mouseClick(static_cast<dialogs::CKeyExDlg&>(dialog).confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    pickSubItem(3, 7, 9);  // button 4 of profile 1: "ADVANCEDCOMMAND" / "ASSIGNKEY"
    // The edit must land in group 0, row 3, with a message carrying wParam 0 and lParam 3, even
    // though the file's profile is 2 by then.
    const MouseSettings file = fileSettings();
    EXPECT_EQ(file.profile, 2);
    EXPECT_EQ(file.groups[0].buttons[3].code, common::kCodeKey);
    EXPECT_EQ(file.groups[0].buttons[3].byte5(), 0x14);
    EXPECT_EQ(file.groups[0].buttons[3].paramB, 1);
    // memcmp compares every byte of the assignment, padding included, so any change to profile 2's
    // button 3 fails here.
    EXPECT_EQ(std::memcmp(&file.groups[2].buttons[3], &otherBefore, sizeof otherBefore), 0);
    const auto sent = service.of(msg::kWriteButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 0);
    EXPECT_EQ(sent[0].lParam, 3);
}

// A key capture confirmed without a key keeps the dialog's "off": no key
// function that sends nothing.
TEST_F(ButtonPageTest, AKeyCaptureConfirmedWithoutAKeyTurnsTheButtonOff) {
    record(2).code = common::kCodeDpiUp;
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        dialog.show();
        // Confirmed at once, with no key typed.
        QTest::mouseClick(static_cast<dialogs::CKeyExDlg&>(dialog).confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    pickSubItem(2, 7, 9);
    EXPECT_EQ(record(2).code, common::kCodeOff);
    EXPECT_EQ(fileSettings().groups[settings().profile].buttons[2].code, common::kCodeOff);
    EXPECT_EQ(caption(2), text("OFFBUTTON"));
}

// Only a pick of the open menu, among its items, changes a row.
TEST_F(ButtonPageTest, PicksOfAClosedMenuOrOfItemsNotOfferedAreIgnored) {
    settings().save(window->settingsPath());
    const QByteArray before = fileBytes();
    const uint8_t code = record(2).code;
    // Delivers a pick the way the menu would, without the menu widget: wParam 0, and the item and
    // sub-item packed by makeLong.
    auto rawPick = [&](int item, int sub) {
        platform::sendMessage(window.get(), controls::msg::kMenuPicked, 0,
                              controls::msg::makeLong(sub, item));
        QApplication::processEvents();
    };
    // Picks carry menu ids, not positions: kCodeButton4 is an id the open menu offers as a plain
    // item, 200 is one it lacks, and 64 is a sub-id that item 8 lacks.
    struct Case {
        const char* what;
        bool menuOpen;
        int item, sub;
    } cases[] = {
        {"after the menu closed", false, common::kCodeButton4, 0},
        {"an id the menu lacks", true, 200, 0},
        {"a sub-item of a plain item", true, common::kCodeButton4, 5},
        {"a sub-item id its item lacks", true, 8, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu is opened on row 2 in every case and closed only in the first, so each raw pick
        // meets either an open menu or one that has just closed.
        ASSERT_NE(openMenu(2), nullptr);
        if (!c.menuOpen) {
            // Any command closes the menu: here the current profile's button.
            QTest::mouseClick(page().profileButton(settings().profile), Qt::LeftButton);
            ASSERT_EQ(window->openMenu(), nullptr);
            EXPECT_EQ(window->menuRow(), -1);
        }
        rawPick(c.item, c.sub);
        EXPECT_EQ(record(2).code, code);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(service.messages.empty());
        // Removes whatever menu is left, so the next case opens row 2 afresh.
        window->destroyOpenMenu();
    }
}

// The menu opens under the row, moved left or up only where it would pass
// the edge of the screen the row is on, wherever that screen lies.
TEST(AssignmentMenuPosition, FollowsTheScreensEdgesNotItsSize) {
    const int w = config::AssignmentMenu::kWidth, h = config::AssignmentMenu::kHeight;
    struct Case {
        const char* what;
        QRect row, screen;
        QPoint expected;
    } cases[] = {
        {"first screen, room", {100, 100, 80, 20}, {0, 0, 1920, 1080}, {101, 120}},
        {"first screen, right edge", {1800, 100, 80, 20}, {0, 0, 1920, 1080}, {1801 - w, 120}},
        {"second screen, room", {1950, 100, 80, 20}, {1920, 0, 1920, 1080}, {1951, 120}},
        {"second screen, right edge", {3750, 100, 80, 20}, {1920, 0, 1920, 1080}, {3751 - w, 120}},
        {"screen above, bottom edge", {100, -100, 80, 20}, {0, -1080, 1920, 1080}, {101, -80 - h}},
        {"screen above, room", {100, -900, 80, 20}, {0, -1080, 1920, 1080}, {101, -880}},
    };
    // Worked case: row {100,100,80,20} has left 100 and, by QRect's rule, bottom 119, so the menu
    // goes to (101, 120). Near a right edge x becomes left + 1 - w; near a bottom edge y becomes
    // bottom + 1 - h, which gives -80 - h for a row ending at -81.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(config::AssignmentMenu::position(c.row, c.screen), c.expected);
    }
}

// A macro's repeat count above what its byte holds is kept at the most,
// not cut (300 would become 44).
TEST_F(ButtonPageTest, AMacroLoopCountAboveTheByteIsClamped) {
    addMacros(1);
    const QString file = common::MacroFile::path(window->macroFolder(), QStringLiteral("m0"));
    // The macro folder may not exist yet; it is created so that LoopTime can be written into m0's
    // file.
    QDir().mkpath(window->macroFolder());
    ASSERT_TRUE(common::ProfileFile(file).WriteInt(QStringLiteral("Setting"),
                                                   QStringLiteral("LoopTime"), 300));
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        auto& select = static_cast<macro::CMacroSelDlg&>(dialog);
        select.show();
        QTest::mouseClick(select.nameBox(), Qt::LeftButton);
        test::clickItem(*select.nameMenu()->list(), 0);
        QApplication::processEvents();
        QTest::mouseClick(select.confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    // No mode button is clicked, so the dialog's default mode is used; the 300 read from the file
    // must reach paramA as 255.
    pickItem(1, 6);
    EXPECT_EQ(record(1).code, common::kCodeMacro);
    EXPECT_EQ(record(1).paramA, 255);
}

TEST_F(ButtonPageTest, AMacroRowKeepsItsMacroWhenTheListHasGaps) {
    // What deleting "A" (number 0) leaves: a row stored as index 1, "B".
    common::MacroList list(window->settingsPath());
    // Slot 0 is left unnamed, with B at 1 and C at 2, as if A had been deleted.
    ASSERT_TRUE(list.setName(1, "B"));
    ASSERT_TRUE(list.setName(2, "C"));
    record(4).code = common::kCodeMacro;
    // The row is stored with index 1 and the name B.
    record(4).paramB = 0x40 | 1;
    record(4).setMacro("B");
    page().RefreshButtonRows();
    EXPECT_EQ(caption(4), QStringLiteral("B"));
    settings().save(window->settingsPath());
    const auto file = fileSettings();
    const auto& stored = file.groups[file.profile].buttons[4];
    EXPECT_EQ(stored.macro(), QStringLiteral("B"));
    // After the save the name is kept and the index is renumbered to 0, B's place in the shown
    // list.
    EXPECT_EQ(stored.paramB, 0x40 | 0) << "B's position in the shown list";

    // A stored name that is no longer listed: the macro is gone.
    record(5).code = common::kCodeMacro;
    record(5).paramB = 0x40;
    // A is not listed, so the refresh turns row 5 off and shows OFFBUTTON.
    record(5).setMacro("A");
    page().RefreshButtonRows();
    EXPECT_EQ(caption(5), text("OFFBUTTON"));
    EXPECT_EQ(record(5).code, common::kCodeOff);
}

TEST_F(ButtonPageTest, TheSevenMacrosAreCountedOverAllProfiles) {
    addMacros(14);
    // Seven different macros on profile 1.
    for (int r = 0; r < 7; ++r) {
        // Rows 1 to 7 of group 0 hold m0 to m6, each with both its index and its name set.
        auto& b = settings().groups[0].buttons[r + 1];
        b.code = common::kCodeMacro;
        b.paramB = uint8_t(0x40 | r);
        b.setMacro(QStringLiteral("m%1").arg(r));
    }
    // The page now works on profile index 1, whose rows hold no macros, yet the count of macros
    // still takes group 0 into account.
    settings().profile = 1;
    settings().save(window->settingsPath());
    const QByteArray before = fileBytes();
    int chosen = 7;
    controls::Modal::setDialogRunner([&](QDialog& dialog) {
        auto& select = static_cast<macro::CMacroSelDlg&>(dialog);
        select.show();
        QTest::mouseClick(select.nameBox(), Qt::LeftButton);
        test::clickItem(*select.nameMenu()->list(), chosen);
        QApplication::processEvents();
        QTest::mouseClick(select.confirmButton(), Qt::LeftButton);
        return dialog.result();
    });
    // m7 would be an eighth different macro across all groups: it is refused with one warning
    // whose text contains 7, and nothing is saved or sent.
    pickItem(2, 6);
    EXPECT_NE(record(2).code, common::kCodeMacro) << "an eighth macro for the mouse";
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(service.messages.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Warning|")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("7"))) << boxes[0].toStdString();

    chosen = 5;  // a macro profile 1 already has a slot for
    // m5 is already in use in group 0 and needs no new slot, so row 2 takes it with no further
    // box.
    pickItem(2, 6);
    EXPECT_EQ(record(2).code, common::kCodeMacro);
    EXPECT_EQ(record(2).macro(), QStringLiteral("m5"));
    EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
