// The macro editor's controls, offscreen, driven with synthetic clicks and
// keys on the real controls: the event list and its messages, the number
// dialog and the rename dialog (run through the modal seam).

#include "ListDriver.h"
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "config/dialogs/CKeyExDlg.h"
#include "config/dialogs/CRenameProfileDlg.h"
#include "config/macro/CEditDelay.h"
#include "config/macro/CListBoxEx.h"
#include "config/macro/CMacroNameMenu.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <utility>

using namespace tx;
using macro::CEditDelay;
using macro::CListBoxEx;
namespace M = controls::msg;

namespace {

// An event list of one item of each kind inside a recording parent.
class EventListTest : public ::testing::Test {
protected:
    // Builds four rows in a fixed order: a plain delay at 0, a pressed key at 1, a released key at
    // 2 and a movement at 3. Every test below addresses rows by these indices.
    void SetUp() override {
        parent.resize(300, 200);
        list = new CListBoxEx(&parent);
        list->setGeometry(0, 0, 260, 120);
        // The second colour is the highlight. The drawing test expects it at the selected row's
        // edge, while unlit rows show the first colour, black.
        list->SetColours(Qt::black, QColor(200, 200, 0));
        list->SetTextColours(QColor(200, 200, 200), Qt::white);
        // With true the selected row is lit; the drawing test switches to false so that the row
        // under the pointer is lit instead.
        list->SetSelectionStyle(true);
        list->Add(CListBoxEx::kPlain, QStringLiteral("100 MS"));
        list->Add(CListBoxEx::kPressed, QStringLiteral("A"));
        list->Add(CListBoxEx::kReleased, QStringLiteral("A"));
        list->Add(CListBoxEx::kMovement, QStringLiteral("Move left : 10"));
        parent.show();
        // Waiting for exposure gives the viewport its real geometry before any synthetic click is
        // aimed at a row's centre.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    QWidget* surface() const { return list->viewport(); }
    // The row's centre is mapped from list to viewport coordinates, because the viewport is the
    // widget that receives the mouse events.
    QPoint onSurface(int index) const { return test::itemPoint(*list, index); }
    // Messages the click posted, after the queue ran.
    std::vector<test::MessageRecorder::Message> drain(test::MessageRecorder& to) {
        // The list posts its messages instead of sending them, so they reach the recorder only
        // after the event queue has run.
        QApplication::processEvents();
        auto out = to.messages;
        // Clearing after the copy makes each drain return only what arrived since the previous
        // one.
        to.messages.clear();
        return out;
    }

    test::MessageRecorder parent;
    CListBoxEx* list = nullptr;
};

TEST_F(EventListTest, ClicksPostTheTableMessages) {
    struct Case {
        int index;
        const char* what;
        uint32_t doubleClickMessage;  // 0: none
    } cases[] = {
        {0, "delay", M::kListDelayEdit},
        {1, "pressed key", 0},
        {2, "released key", 0},
        {3, "movement", M::kListMoveEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the selection first lets the right click prove that it selects its row itself;
        // the drain discards anything left over from the previous case.
        list->SetCurSel(-1);
        drain(parent);

        // A right click is a press and a release, and exactly one kListRightUp is expected from
        // the pair, with the row index in wParam.
        QTest::mouseClick(surface(), Qt::RightButton, {}, onSurface(c.index));
        auto got = drain(parent);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, M::kListRightUp);
        EXPECT_EQ(got[0].wParam, c.index);
        EXPECT_EQ(got[0].lParam, 0) << "no owner window: lParam 0";
        EXPECT_EQ(list->GetCurSel(), c.index) << "the item is selected first";

        list->SetCurSel(-1);
        // Press and release are sent separately, and together they must post exactly one
        // kListClicked for the row.
        QTest::mousePress(surface(), Qt::LeftButton, {}, onSurface(c.index));
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, onSurface(c.index));
        got = drain(parent);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, M::kListClicked);
        EXPECT_EQ(got[0].wParam, c.index);
        EXPECT_EQ(list->GetCurSel(), c.index);

        // A double click also carries press and release events that may post kListClicked, so only
        // the two edit messages are counted. The delay row posts kListDelayEdit, the movement row
        // posts kListMoveEdit and the key rows post neither.
        QTest::mouseDClick(surface(), Qt::LeftButton, {}, onSurface(c.index));
        int edits = 0;
        for (const auto& m : drain(parent)) {
            if (m.message == M::kListDelayEdit || m.message == M::kListMoveEdit) {
                ++edits;
                EXPECT_EQ(m.message, c.doubleClickMessage);
                EXPECT_EQ(m.wParam, c.index);
                EXPECT_EQ(m.lParam, 0);
            }
        }
        EXPECT_EQ(edits, c.doubleClickMessage ? 1 : 0);
    }
    // The middle button does nothing.
    QTest::mouseClick(surface(), Qt::MiddleButton, {}, onSurface(1));
    // A middle click posts nothing at all, not even a selection message.
    EXPECT_TRUE(drain(parent).empty());
}

TEST_F(EventListTest, OwnerGetsTheItemValueAndIgnoredInputPostsNothing) {
    test::MessageRecorder owner;
    // Once an owner is set, the messages go to it instead of the parent, and lParam carries the
    // row's kind instead of 0: kPressed for row 1 and kMovement for row 3.
    list->SetOwner(&owner);
    QTest::mouseClick(surface(), Qt::RightButton, {}, onSurface(1));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, onSurface(3));
    EXPECT_TRUE(drain(parent).empty()) << "the owner, not the parent, is told";
    auto got = drain(owner);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, M::kListRightUp);
    EXPECT_EQ(got[0].lParam, CListBoxEx::kPressed);
    EXPECT_EQ(got[1].message, M::kListClicked);
    EXPECT_EQ(got[1].lParam, CListBoxEx::kMovement);

    // With input ignored, right, left and double clicks post nothing, and the selection set just
    // before stays on row 0.
    list->SetIgnoreInput(true);
    list->SetCurSel(0);
    QTest::mouseClick(surface(), Qt::RightButton, {}, onSurface(2));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, onSurface(3));
    QTest::mouseDClick(surface(), Qt::LeftButton, {}, onSurface(0));
    EXPECT_TRUE(drain(owner).empty());
    EXPECT_EQ(list->GetCurSel(), 0) << "ignored clicks leave the selection";
}

TEST_F(EventListTest, ClickBelowTheItemsClearsTheSelection) {
    list->SetCurSel(2);
    // A point one row height below the last row's centre lies under every item. The click hits no
    // item, so it reports index -1 and clears the selection.
    const QPoint below = onSurface(3) + QPoint(0, list->GetItemHeight());
    QTest::mouseClick(surface(), Qt::LeftButton, {}, below);
    auto got = drain(parent);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, M::kListClicked);
    EXPECT_EQ(got[0].wParam, -1);
    EXPECT_EQ(list->GetCurSel(), -1);
}

TEST_F(EventListTest, SelectionStaysOnItsItemWhileTheListChanges) {
    list->SetCurSel(1);
    // Inserting before the selected row moves the selection with its item from 1 to 2, and
    // deleting row 0 moves it back to 1.
    list->Insert(0, CListBoxEx::kPlain, QStringLiteral("10 MS"));
    EXPECT_EQ(list->GetCurSel(), 2);
    list->DeleteItem(0);
    EXPECT_EQ(list->GetCurSel(), 1);
    list->SwapItems(1, 2);
    // After the deletion the rows are delay, pressed, released and movement, so swapping 1 and 2
    // puts the pressed kind at 2 together with its text.
    EXPECT_EQ(list->GetKind(2), CListBoxEx::kPressed) << "kind travels with its text";
    EXPECT_EQ(list->GetText(2), QStringLiteral("A"));
    list->DeleteItem(1);
    EXPECT_EQ(list->GetCurSel(), -1) << "deleting the selected item clears the selection";
    // Indices outside the list are refused with false. Insert past the end appends and returns the
    // new last index.
    EXPECT_FALSE(list->DeleteItem(10));
    EXPECT_FALSE(list->ReplaceItem(-1, 0, QString()));
    const int end = list->Insert(99, CListBoxEx::kPlain, QStringLiteral("end"));
    EXPECT_EQ(end, list->GetCount() - 1);
}

TEST_F(EventListTest, KeysMoveTheSelectionAndTellTheMenu) {
    std::vector<int> told;
    QObject::connect(list, &CListBoxEx::selectionChanged,
                     [&](int index) { told.push_back(index); });
    list->setFocus();
    // From no selection, Down selects row 0 and End jumps to row 3. The second Down is already at
    // the end and changes nothing, so it emits nothing and only two signals arrive.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(told, (std::vector<int>{0, 3}));
    // SetCurSel changes the selection without emitting selectionChanged, so the count stays at
    // two.
    list->SetCurSel(1);
    EXPECT_EQ(told.size(), 2u) << "a program's own change is not the user's";
}

TEST_F(EventListTest, DrawsMarksHighlightAndHover) {
    list->SetCurSel(0);
    QImage shot = list->grab().toImage();
    const QRect pressed = list->GetItemRect(1);
    const QRect released = list->GetItemRect(2);
    // Pixels are read relative to the mark's box: 5 pixels in from the row's left and centred
    // vertically for a mark 8 pixels tall. For a 20-pixel row the box top is (20 - 8) / 2 = 6
    // pixels down.
    auto at = [&](const QRect& row, int x, int y) {
        // Marks are drawn 5 pixels from the left, centred in their row.
        return shot.pixelColor(row.left() + 5 + x, row.top() + (row.height() - 8) / 2 + y);
    };
    const QColor darkYellow(128, 128, 0);
    // The pressed and released marks are told apart by which probe points hold dark yellow and
    // which hold white. The two sets mirror each other top to bottom within the 8-pixel box: rows
    // 5 and 1 against rows 2 and 6.
    EXPECT_EQ(at(pressed, 4, 5), darkYellow) << "pressed: the point is at the bottom";
    EXPECT_EQ(at(pressed, 0, 5), QColor(Qt::white));
    EXPECT_EQ(at(pressed, 0, 1), darkYellow);
    EXPECT_EQ(at(released, 4, 2), darkYellow) << "released: the point is at the top";
    EXPECT_EQ(at(released, 0, 2), QColor(Qt::white));
    EXPECT_EQ(at(released, 0, 6), darkYellow);
    // Row 0 is selected, so its top right corner shows the highlight colour, while row 3 shows the
    // black background.
    EXPECT_EQ(shot.pixelColor(list->GetItemRect(0).topRight()), QColor(200, 200, 0));
    EXPECT_EQ(shot.pixelColor(list->GetItemRect(3).topRight()), QColor(Qt::black));

    // Pointer style: the item under the pointer is lit, not the selected one.
    list->SetSelectionStyle(false);
    // hoverIndex follows the pointer without a click. In this style row 3 is lit, and the
    // still-selected row 0 falls back to black.
    QTest::mouseMove(surface(), onSurface(3));
    EXPECT_EQ(list->hoverIndex(), 3);
    shot = list->grab().toImage();
    EXPECT_EQ(shot.pixelColor(list->GetItemRect(3).topRight()), QColor(200, 200, 0));
    EXPECT_EQ(shot.pixelColor(list->GetItemRect(0).topRight()), QColor(Qt::black));
}

TEST_F(EventListTest, ScrollsTheSelectionIntoView) {
    // Sixty more rows make 64 in all, far more than the 120-pixel list shows, so selecting the
    // last one must scroll.
    for (int i = 0; i < 60; ++i) {
        list->Add(CListBoxEx::kPlain, QStringLiteral("%1 MS").arg(i * 10));
    }
    list->SetCurSel(list->GetCount() - 1);
    EXPECT_GT(list->GetTopIndex(), 0);
    // After the scroll the last row's centre lies inside the viewport, so the click below lands on
    // that row.
    EXPECT_TRUE(surface()->rect().contains(onSurface(list->GetCount() - 1)));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, onSurface(list->GetCount() - 1));
    auto got = drain(parent);
    ASSERT_EQ(got.size(), 1u);
    // The reported index is the absolute row, not the row's position among those in view.
    EXPECT_EQ(got[0].wParam, list->GetCount() - 1) << "clicks count from the first item";
}

// ---- macro name menu -------------------------------------------------------------

TEST(MacroNameMenuTest, ChoosingANameTellsTheOwner) {
    test::MessageRecorder owner;
    owner.show();
    macro::CMacroNameMenu menu(
        &owner, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    menu.SetPosition(40, 60);
    menu.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // The menu is placed where SetPosition put it, 192 pixels wide and 20 pixels per row, so three
    // names give a height of 60.
    EXPECT_EQ(menu.geometry(), QRect(40, 60, 192, 3 * 20)) << "as tall as its rows";
    CListBoxEx& list = *menu.list();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetText(2), QStringLiteral("three"));

    // A frame line under the last row and along the right edge.
    const QImage shot = list.grab().toImage();
    const int lastRow = list.GetItemRect(2).bottom();
    // Yellow on the bottom pixel row of the last item and in the rightmost column is the frame
    // line.
    EXPECT_EQ(shot.pixelColor(50, lastRow), QColor(255, 255, 0));
    EXPECT_EQ(shot.pixelColor(list.width() - 1, 10), QColor(255, 255, 0));
    EXPECT_EQ(lastRow, shot.height() - 1) << "nothing below the frame line";

    // A single click posts kMacroChosen to the owner, with the row index in wParam.
    test::clickItem(list, 2);
    QApplication::processEvents();
    auto chosen = owner.of(M::kMacroChosen);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].wParam, 2);
    // Clearing here keeps the first click's message from being counted with the double click's.
    owner.messages.clear();
    test::doubleClickItem(list, 2);
    // The list tells the menu, which tells its owner.
    QApplication::processEvents();
    // Two passes of the queue are needed: on the first the list's post reaches the menu, and on
    // the second the menu's post reaches the owner.
    QApplication::processEvents();
    chosen = owner.of(M::kMacroChosen);
    ASSERT_EQ(chosen.size(), 1u) << "a double click on the chosen name chooses it again";
    EXPECT_EQ(chosen[0].wParam, 2);
}

// The menu is as tall as its names, up to 20 rows (the list scrolls
// beyond); the chosen row's text is dark on the yellow highlight.
TEST(MacroNameMenuTest, SizedToItsRowsWithAReadableHighlight) {
    test::MessageRecorder owner;
    owner.show();
    // The pairs show one row as the minimum, 20 pixels per row and a cap at 20 rows. Zero or one
    // name gives 20, and 20 or 30 names give 400.
    for (auto [names, height] :
         {std::pair{0, 20}, std::pair{1, 20}, std::pair{20, 400}, std::pair{30, 400}}) {
        SCOPED_TRACE(names);
        QStringList list;
        for (int i = 0; i < names; ++i) {
            list << QStringLiteral("Macro %1").arg(i);
        }
        macro::CMacroNameMenu menu(&owner, list);
        menu.SetPosition(40, 60);
        menu.Create();
        EXPECT_EQ(menu.height(), height);
    }
    // Wide letters put enough dark ink in the row for the scan below to find it.
    macro::CMacroNameMenu menu(&owner, {QStringLiteral("WWWW"), QStringLiteral("MMMM")});
    menu.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.list()->SetSelectionStyle(true);
    // Row 1 is selected with the selection style on, so its text is drawn over the highlight.
    menu.list()->SetCurSel(1);
    const QImage shot = menu.list()->grab().toImage();
    const QRect row = menu.list()->GetItemRect(1);
    int darkest = 255;
    // The scan covers the row's first 80 pixels and keeps two pixel rows away from its top and
    // bottom edges. The grey level of the darkest pixel found must fall below 80.
    for (int x = row.left(); x < row.left() + 80; ++x) {
        for (int y = row.top() + 2; y < row.bottom() - 1; ++y) {
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        }
    }
    EXPECT_LT(darkest, 80) << "the text stands out from the highlight";
}

TEST(MacroNameMenuTest, NoMacrosShowAnEmptyList) {
    test::MessageRecorder owner;
    owner.show();
    // With no names the menu still creates its list, left empty. A click where the first row would
    // be posts no choice.
    macro::CMacroNameMenu menu(&owner, {});
    menu.Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.list()->GetCount(), 0);
    QTest::mouseClick(menu.list()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_TRUE(owner.of(M::kMacroChosen).empty());
}

// ---- number and rename dialogs -----------------------------------------------

class MacroDialogsTest : public ::testing::Test {
protected:
    // Sets the program folder to the test binaries' directory. TearDown clears both that folder
    // and the dialog runner, so no later test inherits either.
    void SetUp() override { controls::SkinGlobals::setProgramFolder(test::binDir()); }
    void TearDown() override {
        controls::Modal::setDialogRunner({});
        controls::SkinGlobals::setProgramFolder(QString());
    }
    // Runs the dialog through the program's modal seam: shown, the field
    // typed into from scratch, then confirmed.
    static int run(controls::CSubDialog& dialog,
                   controls::CClrEdit* (*field)(controls::CSubDialog&), const QString& typed) {
        // The runner stands in for the modal loop. It shows the dialog, types into the chosen
        // field, clicks confirm and hands back the dialog's result, which Modal::exec then
        // returns.
        controls::Modal::setDialogRunner([&](QDialog& d) {
            d.show();
            controls::CClrEdit* edit = field(dialog);
            // Selecting everything first makes the typed text replace the value already shown
            // instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
            return d.result();
        });
        return controls::Modal::exec(dialog);
    }
    static controls::CClrEdit* delayField(controls::CSubDialog& d) {
        // The function pointer picks the field of the concrete dialog, so run serves both the
        // number dialog and the rename dialog.
        return static_cast<CEditDelay&>(d).field();
    }
    static controls::CClrEdit* nameField(controls::CSubDialog& d) {
        return static_cast<dialogs::CRenameProfileDlg&>(d).nameField();
    }
};

// Each dialog says in one line what to do; the number dialog names its
// limit, whichever it is given.
TEST_F(MacroDialogsTest, EachDialogSaysWhatToDoAndTheNumberDialogItsLimit) {
    auto lines = [](controls::CSubDialog& dialog) {
        // build creates the child widgets without showing the dialog, and the text of every
        // CStaticTrans label among them is gathered.
        dialog.build();
        QStringList texts;
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            if (const auto* label = dynamic_cast<controls::CStaticTrans*>(child)) {
                texts << label->text();
            }
        }
        return texts;
    };
    dialogs::CKeyExDlg key;
    EXPECT_TRUE(lines(key).contains(QStringLiteral("Press the key this button sends, then OK.")));
    dialogs::CRenameProfileDlg rename;
    EXPECT_TRUE(lines(rename).contains(QStringLiteral("Type the new name, then OK.")));
    // Both the default limit and the smaller one must appear in the instruction, so the text has
    // to follow SetMaximum.
    for (int maximum : {CEditDelay::kDefaultMaximum, 120}) {
        SCOPED_TRACE(maximum);
        CEditDelay number;
        number.SetMaximum(maximum);
        EXPECT_TRUE(lines(number).contains(
            QStringLiteral("From 1 to %1; more is cut to %1.").arg(maximum)));
    }
}

TEST_F(MacroDialogsTest, NumberDialogKeepsTheFieldWithinItsLimits) {
    // Each case types over the initial 90. A 0 is raised to the minimum 1, while 200000 and a
    // 24-digit string are cut to the default limit 131070 without wrapping. A 200 is cut to the
    // movement limit 120, and 250 is kept. The field shows the corrected text, and Value returns
    // it.
    struct Case {
        int maximum;
        const char* typed;
        const char* shown;
        int value;
    } cases[] = {
        {CEditDelay::kDefaultMaximum, "0", "1", 1},
        {CEditDelay::kDefaultMaximum, "200000", "131070", 131070},
        {120, "200", "120", 120},  // a movement step
        {CEditDelay::kDefaultMaximum, "250", "250", 250},
        {CEditDelay::kDefaultMaximum, "123456789012345678901234", "131070", 131070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CEditDelay dialog;
        dialog.SetValue(90);
        dialog.SetMaximum(c.maximum);
        // Confirming through the dialog's button makes exec return 1.
        EXPECT_EQ(run(dialog, delayField, QString::fromLatin1(c.typed)), 1);
        EXPECT_EQ(dialog.field()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog.Value(), c.value);
    }
}

TEST_F(MacroDialogsTest, NumberDialogShowsItsValueAndCancels) {
    CEditDelay dialog;
    dialog.SetValue(350);
    dialog.SetCaption(QStringLiteral("Step"));
    controls::Modal::setDialogRunner([&](QDialog& d) {
        d.show();
        // The value set before exec is already in the field when the dialog appears.
        EXPECT_EQ(dialog.field()->text(), QStringLiteral("350"));
        EXPECT_EQ(dialog.focusWidget(), dialog.field()) << "the field has the focus";
        // Emptying the field waits for a number instead of writing 1.
        dialog.field()->selectAll();
        // Backspace on the selected text leaves the field empty, and Value follows the typed 40
        // before anything is confirmed.
        QTest::keyClick(dialog.field(), Qt::Key_Backspace);
        EXPECT_EQ(dialog.field()->text(), QString());
        QTest::keyClicks(dialog.field(), QStringLiteral("40"));
        EXPECT_EQ(dialog.Value(), 40);
        // The close button cancels, so exec returns 2.
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(controls::Modal::exec(dialog), 2);
}

TEST_F(MacroDialogsTest, RenameDialogConfirmsWithEnterAndCancelsWithEscape) {
    // Return and keypad Enter confirm with 1 and keep the typed "x". Escape and the Cancel button
    // give 2 and keep the name that was set.
    struct Case {
        const char* name;
        int key;  // 0: the dialog's own button
        int result;
        const char* kept;
    } cases[] = {
        {"Return", Qt::Key_Return, 1, "x"},  // the shown name is selected: typing replaces it
        {"keypad Enter", Qt::Key_Enter, 1, "x"},
        {"Escape", Qt::Key_Escape, 2, "NEWMACRO1"},
        {"Cancel button", 0, 2, "NEWMACRO1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs::CRenameProfileDlg dialog;
        dialog.SetName(QStringLiteral("NEWMACRO1"));
        controls::Modal::setDialogRunner([&](QDialog& d) {
            d.show();
            EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("NEWMACRO1"));
            // The name is shown selected, so the single typed "x" replaces all of it.
            QTest::keyClicks(dialog.nameField(), QStringLiteral("x"));
            if (c.key != 0) {
                QTest::keyClick(dialog.nameField(), Qt::Key(c.key));
            } else {
                QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            }
            // Each way out hides the dialog before the runner reads the result.
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        EXPECT_EQ(controls::Modal::exec(dialog), c.result);
        EXPECT_EQ(dialog.Name(), QString::fromLatin1(c.kept));
    }
    dialogs::CRenameProfileDlg dialog;
    dialog.SetName(QStringLiteral("NEWMACRO1"));
    EXPECT_EQ(run(dialog, nameField, QStringLiteral("Reload")), 1);
    EXPECT_EQ(dialog.Name(), QStringLiteral("Reload"));
    // After a confirmed rename, the name field's text is yellow.
    EXPECT_EQ(dialog.nameField()->textColour(), QColor(255, 255, 0));
}

}  // namespace
