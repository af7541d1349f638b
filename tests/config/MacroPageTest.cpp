// The macro page offscreen: its real controls driven by synthetic clicks and
// keys, message boxes, number dialogs and file dialogs answered through the
// modal seam, keystrokes timed by an injected clock, and a stand-in service
// window recording what the page sends.

#include "ManualClock.h"
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/KeyboardHook.h"
#include "config/MacroPage.h"
#include "config/SettingsWatch.h"
#include "config/WindowKeyboardHook.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CSubDialog.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "config/macro/CListBoxEx.h"
#include "config/macro/CMacroNameMenu.h"
#include "config/macro/MacroEditor.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace tx;
using common::MacroBlock;
using common::MacroEvent;
using common::MacroFile;
using common::MacroList;
using config::CQuenzaDlg;
using config::MacroPage;
using controls::CBitmapBtn;
using controls::Modal;
namespace K = controls::layout::macro;
namespace M = controls::msg;

namespace {

// Each test builds its macros as files in a scratch config folder, then opens the real window
// through the fixture and drives the macro page. The page's dialogs are answered through the
// fixture's boxAnswer, dialogs and files hooks, and what it sends is read from serviceWindow.
class MacroPageTest : public ::testing::Test {
protected:
    // The macro folder and the settings file are both derived from the scratch config home, so
    // every test starts from its own empty tree. mkpath creates the folder before writeMacro puts
    // files into it.
    void SetUp() override {
        macroFolder = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Macro/");
        settingsPath = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
        QDir().mkpath(macroFolder);
    }
    // Makes a macro known to the page in two steps: it writes the events file, then adds the name
    // to the settings' name list. The order in which a test calls this is the order of the names,
    // so the first macro written is index 0 for choose() and kMacroChosen.
    void writeMacro(const QString& name, std::vector<MacroEvent> events, int loop = 0) {
        // Value-initialising the block zeroes every event slot past the copied ones, so a file
        // never carries leftovers beyond its count.
        MacroBlock block{};
        // Only the given events are copied into the front of the block, so a list longer than the
        // block holds would run past its end.
        std::copy(events.begin(), events.end(), block.events);
        // ASSERT in a void helper only returns from the helper. The test itself goes on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(
            MacroFile::write(macroFolder + name + ".macro", int(events.size()), loop, block));
        ASSERT_TRUE(MacroList(settingsPath).add(name));
    }
    // The window on the macro page.
    void open(test::WindowFixture::Environment environment) {
        // The environment is moved in, so a caller that changes it first (for example to set the
        // keyboard hook) gets those changes used for this window.
        window.open(std::move(environment));
        // A window that is not exposed would not paint or take the synthetic clicks the tests rely
        // on.
        ASSERT_TRUE(window.exposed);
        // The window's first timer has shown the loop box.
        auto* start = window->findChild<QTimer*>(QStringLiteral("startTimer"));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !start->isActive(); }));
        page = window->macroPage();
        // The injected clock must be set before any recording, so every delay the editor measures
        // comes from clock.advance in key() and not from real time.
        page->editor().setClock(clock);
        // Pressing the selector, as the user would, is what puts the page on screen. The assertion
        // after it checks the switch really happened.
        QTest::mouseClick(window.selector(config::kMacroPage), Qt::LeftButton);
        ASSERT_EQ(window->currentPage(), config::kMacroPage);
    }
    // Opens the window with the fixture's default environment.
    void open() { open(window.environment()); }
    // This stands up a window under the service's title that records whatever it receives. Tests
    // that do not call it have nobody listening for the page's messages.
    void startService() {
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
    }
    // Visibility and enablement are asserted first, so a disabled or hidden control fails the test
    // instead of having the click silently ignored. The events that follow let the click's effects
    // settle before the next step.
    void click(const controls::layout::Control& control) {
        QWidget* w = page->widgetFor(control);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        ASSERT_TRUE(w->isEnabled());
        test::clickControl(w);
        QApplication::processEvents();
    }
    // The item's rectangle is in list coordinates, but mouse events go to the viewport. The centre
    // point is mapped over, so the click lands on the row even when the viewport is offset inside
    // the list.
    void clickItem(int index, Qt::MouseButton button = Qt::LeftButton) {
        macro::CListBoxEx* list = page->eventList();
        const QPoint at = list->GetItemRect(index).center();
        QTest::mouseClick(list->viewport(), button, {}, list->viewport()->mapFrom(list, at));
        QApplication::processEvents();
    }
    void doubleClickItem(int index) {
        macro::CListBoxEx* list = page->eventList();
        const QPoint at = list->viewport()->mapFrom(list, list->GetItemRect(index).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Picks an item of the open image menu by its command number.
    void pick(int id) {
        controls::CBmpMenu* menu = window->openMenu();
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i < menu->items().size(); ++i) {
            if (menu->items()[i].id == id) {
                QTest::mouseClick(menu->itemButton(int(i)), Qt::LeftButton);
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no item " << id;
    }
    // The clock is advanced before the message is posted, so the editor sees the wait as the time
    // since the previous keystroke. For example, key(95, ...) after key(0, ...) yields the "90 MS"
    // entry seen in the tests. A flags value of 128 is sent for the second key of each pair, which
    // the lists show as the release.
    void key(int wait, int vk, int flags) {
        clock.advance(wait);
        platform::postMessage(window.get(), M::kHookKey, vk, flags);
        QApplication::processEvents();
    }
    // It collects the list's visible texts in order, for comparing the whole list at once.
    QStringList listTexts() const {
        QStringList out;
        for (int i = 0; i < page->eventList()->GetCount(); ++i) {
            out << page->eventList()->GetText(i);
        }
        return out;
    }
    // count starts at -1, so the helper returns -1 unless the read stores a count. The loop is
    // written through only when a pointer is given.
    int fileCount(const QString& name, int* loop = nullptr) {
        int count = -1;
        MacroFile::read(macroFolder + name + ".macro", &count, loop, nullptr);
        return count;
    }
    // What the page sent (the footer's questions to the service apart).
    std::vector<test::MessageRecorder::Message> sent() {
        // The events are processed first so that posted messages reach the recorder before they
        // are read. The recorder is cleared afterwards, so each call returns only what was sent
        // since the previous call.
        QApplication::processEvents();
        std::vector<test::MessageRecorder::Message> out;
        for (const auto& m : serviceWindow.messages) {
            if (m.message != msg::kLinkServed) {
                out.push_back(m);
            }
        }
        serviceWindow.messages.clear();
        return out;
    }
    // Runs a number or name dialog as the user does: shown, the text typed
    // over the field's, then confirmed.
    static void typeAndConfirm(QDialog& dialog, const QString& text) {
        // The dialog is shown before typing, so the field can take the key clicks. selectAll makes
        // the typed text replace the field's current value instead of adding to it.
        dialog.show();
        auto* field = dialog.findChild<controls::CClrEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, text);
        // Confirming through the dialog's own button gives the result the fixture hook hands back
        // to the page.
        QTest::mouseClick(static_cast<controls::CSubDialog&>(dialog).confirmButton(),
                          Qt::LeftButton);
    }
    // This looks up the control's widget without a null check, so it only suits controls the page
    // always creates.
    bool enabled(const controls::layout::Control& c) const {
        return page->widgetFor(c)->isEnabled();
    }
    // Button b of profile p plays name (in the window's record and the file).
    void playOn(int p, int b, const QString& name) {
        // The record is changed in the window's own settings and then saved. The window and the
        // file therefore agree on the button, and later fileSettings() reads see it.
        common::ButtonAssignment& record = window->settings().groups[p].buttons[b];
        record.code = common::kCodeMacro;
        record.paramB = 0x40;
        record.number = uint8_t(b + 1);
        record.setMacro(name);
        window->settings().save(settingsPath);
    }
    common::MouseSettings fileSettings() const {
        // The settings are set to defaults before loading, so values missing from the file have
        // defined contents in the copy returned.
        auto s = std::make_unique<common::MouseSettings>();
        s->setDefaults();
        s->load(settingsPath);
        return *s;
    }
    // Chooses macro index on the name menu, as the user does.
    void choose(int index) {
        // Clicking the name box opens the name menu. The chosen-macro message is then posted as
        // the menu would post it, and the events that follow let the page load that macro.
        click(K::kNameBox);
        platform::postMessage(window.get(), M::kMacroChosen, index, 0);
        QApplication::processEvents();
    }
    // The service read the mouse back while a dialog was open.
    void readBackArrives() {
        // sendMessage delivers the message at once, so when it is called from a dialog hook the
        // page handles the read-back while its dialog is still open.
        platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedReadBack, 0);
    }

    // Members are destroyed in reverse order, so window goes first. The clock given to its editor,
    // the recorder and the scratch folders all outlive it.
    test::TestFolders folders;
    QString macroFolder, settingsPath;
    test::ManualClock clock;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    test::WindowFixture window;
    // The page is owned by window. It is set by open() and stays null until then.
    MacroPage* page = nullptr;
};

// The "Tap" file's three-pass loop and four events are the first macro, so the page loads it on
// opening. The second macro, "Other", is empty.
TEST_F(MacroPageTest, ShowsTheFirstMacroWithItsNumbersAndLoop) {
    writeMacro("Tap",
               {MacroEvent::key(4, true), MacroEvent::delay(120), MacroEvent::key(4, false),
                MacroEvent::move(0, -10)},
               3);
    writeMacro("Other", {});
    open();
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Tap"));
    // The "120 MS" entry is the only delay, which is why delayText shows 120 and countText shows
    // the 4 events. The last row (index 3) is the selected one after loading.
    EXPECT_EQ(listTexts(), (QStringList{"A", "120 MS", "A", "Move up : 10"}));
    EXPECT_EQ(page->eventList()->GetKind(0), macro::CListBoxEx::kPressed);
    EXPECT_EQ(page->eventList()->GetKind(2), macro::CListBoxEx::kReleased);
    EXPECT_EQ(page->eventList()->GetKind(3), macro::CListBoxEx::kMovement);
    EXPECT_EQ(page->eventList()->GetCurSel(), 3);
    EXPECT_EQ(page->countText(), QStringLiteral("4"));
    EXPECT_EQ(page->delayText(), QStringLiteral("120"));
    EXPECT_TRUE(page->button(K::kLoop)->GetCheck());
    EXPECT_EQ(page->box(K::kLoopBox)->text(), QStringLiteral("3"));
    EXPECT_TRUE(enabled(K::kLoopBox));
    EXPECT_TRUE(page->button(K::kRecordDelays)->GetCheck());
    // With delays recorded from the keys, the fixed-delay box stays disabled, and Stop stays
    // disabled while nothing is recording.
    EXPECT_FALSE(enabled(K::kDelayBox));
    EXPECT_FALSE(enabled(K::kStop));

    // The name menu lists the macros; choosing one loads it and closes it.
    click(K::kNameBox);
    ASSERT_NE(page->nameMenu(), nullptr);
    platform::postMessage(window.get(), M::kMacroChosen, 1, 0);
    QApplication::processEvents();
    // Choosing a macro closes the menu (nameMenu goes null). It also loads the empty macro: with a
    // loop of 0, the loop box is unchecked and disabled.
    EXPECT_EQ(page->nameMenu(), nullptr);
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Other"));
    EXPECT_TRUE(listTexts().isEmpty());
    EXPECT_EQ(page->countText(), QStringLiteral("0"));
    EXPECT_FALSE(page->button(K::kLoop)->GetCheck());
    EXPECT_FALSE(enabled(K::kLoopBox));
}

// The file starts with 1 event and is rewritten only at Stop. So the live list and the file differ
// until the recording ends.
TEST_F(MacroPageTest, RecordsKeystrokesBetweenStartAndStop) {
    writeMacro("Rec", {MacroEvent::key(5, true)});
    open();
    click(K::kRecord);
    // Starting a recording clears the shown list, and every command that could change the macro or
    // the selection is disabled until Stop.
    EXPECT_TRUE(listTexts().isEmpty());
    EXPECT_TRUE(enabled(K::kStop));
    for (const auto* c : {&K::kRecord, &K::kNameBox, &K::kNew, &K::kEditMenu, &K::kMoveUp}) {
        EXPECT_FALSE(enabled(*c));
    }
    key(0, 0x41, 0);
    key(95, 0x41, 128);
    key(80000, 0x42, 0);
    // The worked numbers: the 95 ms wait shows as 90 MS and the 80000 ms wait shows as 65530 MS.
    // Together they give the delay total 90 + 65530 = 65620 checked after Stop.
    EXPECT_EQ(listTexts(), (QStringList{"A", "90 MS", "A", "65530 MS", "B"}));
    EXPECT_EQ(page->countText(), QStringLiteral("5"));
    EXPECT_EQ(fileCount("Rec"), 1);  // written when the recording stops
    click(K::kStop);
    EXPECT_EQ(fileCount("Rec"), 5);
    EXPECT_EQ(page->delayText(), QStringLiteral("65620"));
    EXPECT_TRUE(enabled(K::kRecord));
    EXPECT_FALSE(enabled(K::kStop));
    // The clock advances, but with recording off the key reaches no list, and the count stays 5.
    key(10, 0x43, 0);  // after the stop: not recorded
    EXPECT_EQ(page->eventList()->GetCount(), 5);

    // Reloaded, the stored units show.
    click(K::kNameBox);
    platform::postMessage(window.get(), M::kMacroChosen, 0, 0);
    QApplication::processEvents();
    // Reloading from the file shows the same 90 and 65530 values, so the rounded and capped
    // numbers are what was stored.
    EXPECT_EQ(listTexts(), (QStringList{"A", "90 MS", "A", "65530 MS", "B"}));

    // Fixed delays: a box below 10 becomes 10 at the second keystroke.
    click(K::kFixedDelay);
    EXPECT_TRUE(enabled(K::kDelayBox));
    page->box(K::kDelayBox)->setText(QStringLiteral("5"));
    clickItem(0);
    click(K::kEditMenu);
    // The new keys are inserted after item 0. The list begins A, D, 10 MS, D, and the file grows
    // from 5 to 8 events.
    pick(MacroPage::kInsertNewAct);  // records after the selected item
    key(0, 0x44, 0);
    key(500, 0x44, 128);
    click(K::kStop);
    EXPECT_EQ(listTexts().mid(0, 4), (QStringList{"A", "D", "10 MS", "D"}));
    EXPECT_EQ(page->box(K::kDelayBox)->text(), QStringLiteral("10"));
    EXPECT_EQ(fileCount("Rec"), 8);
}

// A recording that fills the macro stops and says so; the keys after it
// are not recorded.
TEST_F(MacroPageTest, ARecordingThatFillsTheMacroStopsAndSaysSo) {
    // Every press and release comes with a wait of 0, so the 29 pairs add exactly 58 events and no
    // delay entries.
    writeMacro("Rec", {MacroEvent::key(5, true)});
    open();
    QStringList boxes;
    window.boxAnswer = [&](QWidget*, const QString& text, const QString&) {
        boxes << text;
        return 1;
    };
    click(K::kRecord);
    // i % 20 cycles through 20 consecutive key codes, so the same keys repeat across the 29 pairs.
    for (int i = 0; i < 29; ++i) {  // 58 events: a press and a release each
        key(0, 0x41 + i % 20, 0);
        key(0, 0x41 + i % 20, 128);
    }
    key(0, 0x5A, 0);
    window.boxAnswer = {};
    // The key after the limit is not added. Exactly one box is shown, the recording has stopped,
    // and the file holds the limit's worth of events.
    EXPECT_EQ(page->eventList()->GetCount(), macro::MacroEditor::kRecordLimit);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0],
              QStringLiteral("Macro full: it holds 58 events, so the recording stopped."));
    EXPECT_TRUE(enabled(K::kRecord));
    EXPECT_FALSE(enabled(K::kStop));
    EXPECT_EQ(fileCount("Rec"), macro::MacroEditor::kRecordLimit);
}

// The selected event's text reads on the yellow highlight, with the focus
// in the list or elsewhere.
TEST_F(MacroPageTest, TheSelectedEventReadsOnTheHighlight) {
    // Row 1 is selected by a real click, so the highlight comes from the list's own selection
    // handling.
    writeMacro("Rec", {MacroEvent::key(0x1A, true), MacroEvent::key(0x1A, false)});
    open();
    clickItem(1);
    macro::CListBoxEx* list = page->eventList();
    ASSERT_EQ(list->GetCurSel(), 1);
    // The same pixel check runs with the focus in the list and with the focus on the window.
    // SCOPED_TRACE tells the two failures apart.
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        if (focused) {
            list->setFocus();
        } else {
            window->setFocus();
        }
        const QImage shot = list->grab().toImage();
        const QRect row = list->GetItemRect(1);
        int darkest = 255;
        // The scan covers at most 120 pixels of row 1 and skips two rows at the top and one at the
        // bottom, keeping to the row's inside. A gray level under 80 somewhere there means dark
        // text was drawn over the highlight.
        for (int x = row.left(); x < std::min(row.right(), row.left() + 120); ++x) {
            for (int y = row.top() + 2; y < row.bottom() - 1; ++y) {
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            }
        }
        EXPECT_LT(darkest, 80);
    }
}

// The keyboard hook is swapped for the window-based one in the environment. Real QKeyEvents sent
// to the event list are then recorded, not posted hook messages.
TEST_F(MacroPageTest, RecordsRealKeyEventsThroughTheHook) {
    writeMacro("Typed", {});
    auto environment = window.environment();
    environment.keyboardHook = &config::WindowKeyboardHook::create;
    open(environment);
    click(K::kRecord);
    // X11 key codes: 38 is A, 105 the right Ctrl (an extended key).
    auto send = [&](int wait, QEvent::Type type, int qtKey, uint32_t native, bool repeat = false) {
        clock.advance(wait);
        QKeyEvent event(type, qtKey, Qt::NoModifier, native, 0, 0, QString(), repeat);
        QApplication::sendEvent(page->eventList(), &event);
        QApplication::processEvents();
    };
    send(0, QEvent::KeyPress, Qt::Key_A, 38);
    // The release and press flagged as auto-repeat are not recorded. Their waits still count: 50 +
    // 0 + 45 = 95 ms, which shows as "90 MS" between the two A entries.
    send(50, QEvent::KeyRelease, Qt::Key_A, 38, true);  // held: Qt repeats it
    send(0, QEvent::KeyPress, Qt::Key_A, 38, true);
    send(45, QEvent::KeyRelease, Qt::Key_A, 38);
    send(20, QEvent::KeyPress, Qt::Key_Control, 105);
    send(10, QEvent::KeyRelease, Qt::Key_Control, 105);
    EXPECT_EQ(listTexts(),
              (QStringList{"A", "90 MS", "A", "20 MS", "Right Ctrl", "10 MS", "Right Ctrl"}));
    click(K::kStop);
    // After Stop the hook no longer delivers keys, so this press leaves both the list and the file
    // at 7 events.
    send(10, QEvent::KeyPress, Qt::Key_A, 38);  // delivery is off again
    EXPECT_EQ(fileCount("Typed"), 7);
    EXPECT_EQ(page->eventList()->GetCount(), 7);
}

// "Second" (index 1) is the one being recorded. The read-back must save and end that recording,
// leaving "First" with its single event.
TEST_F(MacroPageTest, ARecordingEndsSavedWhenTheMacrosAreReadAgain) {
    writeMacro("First", {MacroEvent::key(5, true)});
    writeMacro("Second", {});
    open();
    click(K::kNameBox);
    platform::postMessage(window.get(), M::kMacroChosen, 1, 0);
    QApplication::processEvents();
    click(K::kRecord);
    key(0, 0x41, 0);
    key(30, 0x41, 128);
    // The service read the mouse back: the macro being edited is read again.
    platform::sendMessage(window.get(), msg::kMouseChanged, msg::kChangedReadBack, 0);
    EXPECT_EQ(fileCount("Second"), 3);
    EXPECT_FALSE(page->editor().recording());
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Second"));
    EXPECT_TRUE(enabled(K::kRecord));
    key(10, 0x42, 0);
    EXPECT_EQ(listTexts(), (QStringList{"A", "30 MS", "A"}));
    EXPECT_EQ(fileCount("First"), 1);
}

// The service switched the profile with the focus (and saved it) while a
// macro was being recorded: the recording goes on, and the window shows the
// new profile once it has stopped.
TEST_F(MacroPageTest, AProfileSwitchDuringARecordingLosesNoKey) {
    writeMacro("Rec", {});
    open();
    click(K::kRecord);
    key(0, 0x41, 0);
    // The new profile is written to the settings file before the two change messages, in the same
    // way the service both switches and saves it.
    common::ProfileFile(settingsPath).WriteInt("Setting", "Profile", 2);
    for (const int64_t kind : {msg::kChangedProfile, msg::kChangedDpiStage}) {
        platform::sendMessage(window.get(), msg::kMouseChanged, kind, 2);
    }
    // The recording survives both change messages, so the 30 ms and 10 ms waits and the B key
    // after them are still recorded.
    EXPECT_TRUE(page->editor().recording());
    key(30, 0x41, 128);
    key(10, 0x42, 0);
    EXPECT_EQ(listTexts(), (QStringList{"A", "30 MS", "A", "10 MS", "B"}));
    click(K::kStop);
    EXPECT_EQ(fileCount("Rec"), 5);
    // The watch picks up the file change only once the recording has stopped. After that the
    // window's profile is 2.
    EXPECT_TRUE(window->settingsWatch().check());
    EXPECT_EQ(window->settings().profile, 2);
}

TEST_F(MacroPageTest, MouseActionsEditsAndTheLoopBoxSave) {
    startService();
    writeMacro("First", {});
    writeMacro("Moves", {MacroEvent::key(4, true), MacroEvent::delay(30)});
    open();
    // Button 5 of profile 2 is made to play "Moves". That is why each save of this macro reaches
    // the service, with "Moves" keeping its name-list index 1.
    playOn(2, 5, "Moves");
    click(K::kNameBox);
    platform::postMessage(window.get(), M::kMacroChosen, 1, 0);
    QApplication::processEvents();

    // With item 1 (the delay) selected, the movement goes in after it. Delays are recorded from
    // the keys, so a 10 MS delay follows the movement and the file holds 4 events.
    clickItem(1);  // the delay
    click(K::kInsertMouse);
    pick(MacroPage::kMoveDown);
    EXPECT_EQ(listTexts(), (QStringList{"A", "30 MS", "Move down : 10", "10 MS"}));
    auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, msg::kWriteMacro);
    EXPECT_EQ(messages[0].wParam, 1);  // the macro's key in the name list
    EXPECT_EQ(fileCount("Moves"), 4);

    // With no delays, the click inserted after item 0 adds its press and release rows back to
    // back, with no delay between them.
    click(K::kNoDelay);
    clickItem(0);
    click(K::kInsertMouse);
    pick(MacroPage::kClick);  // mode 2: press and release only
    EXPECT_EQ(listTexts().mid(0, 3), (QStringList{"A", "Left click", "Left click"}));
    // Every save of a macro a button plays reaches the mouse.
    messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, msg::kWriteMacro);
    EXPECT_EQ(messages[0].wParam, 1);

    // Double clicks open the number dialog: a delay, then a movement step
    // (300 is above the step's limit).
    QStringList typed{"250", "300"};
    window.dialogs = [&](QDialog& dialog) {
        typeAndConfirm(dialog, typed.takeFirst());
        return dialog.result();
    };
    doubleClickItem(3);  // 30 MS
    EXPECT_EQ(page->eventList()->GetText(3), QStringLiteral("250 MS"));
    doubleClickItem(4);  // Move down : 10
    // 300 typed for the step shows as 120, so the step is limited. Each of the two edits sends one
    // message to the service.
    EXPECT_EQ(page->eventList()->GetText(4), QStringLiteral("Move down : 120"));
    EXPECT_EQ(sent().size(), 2u);
    // A key row opens no dialog, so typed stays empty after the two uses above.
    doubleClickItem(0);  // a key: no dialog
    EXPECT_EQ(typed.size(), 0);
    MacroBlock block{};
    ASSERT_TRUE(MacroFile::read(macroFolder + "Moves.macro", nullptr, nullptr, &block));
    // The file holds the edited values: event 3 has a 250 ms delay and event 4 has a step of 120.
    EXPECT_EQ(block.events[3].delayMilliseconds(), 250);
    EXPECT_EQ(block.events[4].b, 120);

    // Loop: the check box sets 1; typing 300 gives 255.
    click(K::kLoop);
    EXPECT_EQ(page->box(K::kLoopBox)->text(), QStringLiteral("1"));
    EXPECT_EQ(sent().size(), 1u) << "the loop setting reaches the buttons";
    controls::CClrEdit* loopBox = page->box(K::kLoopBox);
    loopBox->setFocus();
    loopBox->selectAll();
    QTest::keyClicks(loopBox, QStringLiteral("300"));
    QApplication::processEvents();
    // The box's maximum is 255: typing 300 shows 255, and that value is written to the file as it
    // is typed.
    EXPECT_EQ(loopBox->text(), QStringLiteral("255"));
    int loop = 0;
    fileCount("Moves", &loop);
    EXPECT_EQ(loop, 255);

    // Emptied while looping: 0 would mean "off" with the box checked.
    loopBox->selectAll();
    QTest::keyClick(loopBox, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(loopBox->text(), QStringLiteral("1"));
    EXPECT_TRUE(page->button(K::kLoop)->GetCheck());
    fileCount("Moves", &loop);
    EXPECT_EQ(loop, 1);

    // Pasted with the mouse (no key is released in the box): saved too.
    QGuiApplication::clipboard()->setText(QStringLiteral("42"));
    loopBox->selectAll();
    loopBox->paste();
    QApplication::processEvents();
    fileCount("Moves", &loop);
    EXPECT_EQ(loop, 42);
}

TEST_F(MacroPageTest, RightClickMenuCopiesCutsAndPastes) {
    // The right-click menu acts on the item under the click. Copy keeps the event, and Paste
    // inserts it after the clicked item.
    writeMacro("Clip", {MacroEvent::key(4, true), MacroEvent::key(5, true)});
    open();
    clickItem(0, Qt::RightButton);
    pick(MacroPage::kCopyAct);
    clickItem(1, Qt::RightButton);
    pick(MacroPage::kPasteAct);
    EXPECT_EQ(listTexts(), (QStringList{"A", "B", "A"}));
    clickItem(0, Qt::RightButton);
    // Cutting item 0 leaves B, A, and the file holds both remaining events.
    pick(MacroPage::kCutAct);
    EXPECT_EQ(listTexts(), (QStringList{"B", "A"}));
    EXPECT_EQ(fileCount("Clip"), 2);
    // Moving the selected row down swaps it with the next one, giving A, B.
    click(K::kMoveDown);
    EXPECT_EQ(listTexts(), (QStringList{"A", "B"}));
    click(K::kDeleteEvent);
    click(K::kDeleteEvent);
    EXPECT_TRUE(listTexts().isEmpty());
    // After the last event is deleted, the delay total falls to 0 and the file holds no events.
    EXPECT_EQ(page->delayText(), QStringLiteral("0"));
    EXPECT_EQ(fileCount("Clip"), 0);
}

// Message boxes answer 2 until answer is changed to 1. The rename, import and first delete below
// all rely on that starting value.
TEST_F(MacroPageTest, MacroCommandsAnswerThroughTheirDialogs) {
    writeMacro("Keep", {MacroEvent::key(4, true)});
    open();
    QStringList boxes;
    // Every box text is collected, so the count at the end (5) covers one rename refusal, one
    // damaged import and three delete questions.
    int answer = 2;
    window.boxAnswer = [&](QWidget*, const QString& text, const QString&) {
        boxes << text;
        return answer;
    };
    // The new macro is named Macro1 and added after "Keep" in the name list.
    click(K::kNew);
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Macro1"));
    EXPECT_EQ(MacroList(settingsPath).names(), (QStringList{"Keep", "Macro1"}));

    // Renaming onto another macro's name is refused with the reason.
    QString typed;
    window.dialogs = [&](QDialog& dialog) {
        typeAndConfirm(dialog, typed);
        return dialog.result();
    };
    // "Keep" already exists, so the rename is refused with one box. The other macro's file keeps
    // its single event.
    typed = QStringLiteral("Keep");
    click(K::kRename);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("exists")));
    EXPECT_EQ(fileCount("Keep"), 1);
    typed = QStringLiteral("Fresh");
    click(K::kRename);
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Fresh"));
    // The rename moves the file: the old Macro1 file is gone, and the list has "Fresh" in the same
    // position.
    EXPECT_FALSE(QFile::exists(macroFolder + "Macro1.macro"));
    EXPECT_EQ(MacroList(settingsPath).names(), (QStringList{"Keep", "Fresh"}));

    // A damaged file is not imported.
    const QString damaged = folders.scratch() + "/Bad.macro";
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Setting]\nMacroSetting_0=00\n");
    file.close();
    Modal::FileRequest asked;
    // The hook records the request. It returns the damaged file for the open dialog and an export
    // target for the save dialog.
    window.files = [&](QWidget*, const Modal::FileRequest& r) {
        asked = r;
        return r.save ? folders.scratch() + "/Out.macro" : damaged;
    };
    click(K::kImport);
    EXPECT_EQ(asked.filter, QStringLiteral("Macro file(*.macro)"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("macro"));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(MacroList(settingsPath).names(), (QStringList{"Keep", "Fresh"}));
    // Exporting the empty "Fresh" macro writes a file with a count of 0, and the name list is
    // unchanged.
    click(K::kExport);
    EXPECT_TRUE(asked.save);
    int exported = -1;
    MacroFile::read(folders.scratch() + "/Out.macro", &exported, nullptr, nullptr);
    EXPECT_EQ(exported, 0);
    EXPECT_EQ(MacroList(settingsPath).names(), (QStringList{"Keep", "Fresh"}));

    // Delete asks with WARN2: Cancel keeps, OK deletes; the last goes empty.
    click(K::kDelete);
    EXPECT_TRUE(QFile::exists(macroFolder + "Fresh.macro"));
    answer = 1;
    click(K::kDelete);
    EXPECT_EQ(page->button(K::kNameBox)->GetText(), QStringLiteral("Keep"));
    EXPECT_EQ(listTexts(), QStringList{"A"});
    // Deleting the last macro leaves no selection. Only New and Import stay enabled.
    click(K::kDelete);
    EXPECT_EQ(boxes.size(), 5);
    EXPECT_TRUE(MacroList(settingsPath).names().isEmpty());
    EXPECT_TRUE(page->button(K::kNameBox)->GetText().isEmpty());
    EXPECT_TRUE(listTexts().isEmpty());
    for (const auto* c : {&K::kRename, &K::kDelete, &K::kExport, &K::kRecord, &K::kEditMenu}) {
        EXPECT_FALSE(enabled(*c));
    }
    EXPECT_TRUE(enabled(K::kNew));
    EXPECT_TRUE(enabled(K::kImport));
}

TEST_F(MacroPageTest, ButtonsFollowARenameAndGoOffWhenTheirMacroIsDeleted) {
    startService();
    writeMacro("A", {MacroEvent::key(4, true)});
    writeMacro("B", {MacroEvent::key(5, true)});
    // "C", with a loop of 4, is played by two buttons in different profiles. "B" is played by one.
    writeMacro("C", {MacroEvent::key(6, true)}, 4);
    open();
    playOn(0, 2, "B");
    playOn(1, 3, "C");
    playOn(4, 5, "C");
    window.boxAnswer = [](QWidget*, const QString&, const QString&) { return 1; };
    window.dialogs = [](QDialog& dialog) {
        typeAndConfirm(dialog, QStringLiteral("Renamed"));
        return dialog.result();
    };

    // Renamed in place: its number stays, and its buttons play it by the
    // new name; the service writes the buttons once.
    choose(2);
    click(K::kRename);
    EXPECT_EQ(MacroList(settingsPath).find("Renamed"), 2);
    auto file = fileSettings();
    EXPECT_EQ(file.groups[1].buttons[3].macro(), QStringLiteral("Renamed"));
    EXPECT_EQ(file.groups[4].buttons[5].macro(), QStringLiteral("Renamed"));
    auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, msg::kSendAll);

    // Deleting "A" moves no button onto another macro; deleting "Renamed"
    // turns both of its buttons off, with one request.
    choose(0);
    click(K::kDelete);
    // No button played "A", so its deletion sends nothing.
    EXPECT_TRUE(sent().empty()) << "no button played A";
    choose(1);
    ASSERT_EQ(page->editor().name(), QStringLiteral("Renamed"));
    click(K::kDelete);
    file = fileSettings();
    // Both buttons of "Renamed" are turned off with a single kSendAll. The button playing "B"
    // stays on macro B.
    EXPECT_EQ(file.groups[1].buttons[3].code, common::kCodeOff);
    EXPECT_EQ(file.groups[4].buttons[5].code, common::kCodeOff);
    EXPECT_EQ(file.groups[0].buttons[2].code, common::kCodeMacro);
    EXPECT_EQ(file.groups[0].buttons[2].macro(), QStringLiteral("B"));
    messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, msg::kSendAll);
}

// A read-back (0x505) while a dialog of the macro page is open: the command
// acts on the macro and event it was opened for.
TEST_F(MacroPageTest, ACommandKeepsItsMacroWhenTheServiceReportsMeanwhile) {
    writeMacro("First", {MacroEvent::key(4, true)});
    writeMacro("Second", {MacroEvent::key(5, true), MacroEvent::delay(40)});
    open();
    // "Second" is chosen. The read-back sent from inside the box hook reloads the page, but the
    // delete must still remove "Second", not whatever is loaded after it.
    choose(1);
    window.boxAnswer = [this](QWidget*, const QString&, const QString&) {
        readBackArrives();
        return 1;
    };
    click(K::kDelete);
    EXPECT_EQ(MacroList(settingsPath).names(), QStringList{"First"});
    EXPECT_TRUE(QFile::exists(macroFolder + "First.macro"));

    // "Third" is added after "First", so index 1 is now "Third". The rename goes to it even though
    // a read-back arrives before the name is typed.
    writeMacro("Third", {MacroEvent::key(6, true)});
    choose(1);
    window.dialogs = [this](QDialog& dialog) {
        readBackArrives();
        typeAndConfirm(dialog, QStringLiteral("Renamed"));
        return dialog.result();
    };
    click(K::kRename);
    EXPECT_EQ(MacroList(settingsPath).names(), (QStringList{"First", "Renamed"}));

    // The read-back arrives while the save dialog is open. The exported event a of 6 shows the
    // file came from the renamed macro (the 6 written for "Third"), not from "First".
    window.files = [&](QWidget*, const Modal::FileRequest&) {
        readBackArrives();
        return folders.scratch() + "/Out.macro";
    };
    click(K::kExport);
    MacroBlock block{};
    ASSERT_TRUE(MacroFile::read(folders.scratch() + "/Out.macro", nullptr, nullptr, &block));
    EXPECT_EQ(block.events[0].a, 6) << "the renamed macro, not the first";

    // The macro went away meanwhile: the command does nothing.
    choose(1);
    // The name is removed from the list before the read-back. The delete then finds its macro gone
    // and removes no file.
    window.boxAnswer = [this](QWidget*, const QString&, const QString&) {
        MacroList(settingsPath).remove("Renamed");
        readBackArrives();
        return 1;
    };
    click(K::kDelete);
    EXPECT_TRUE(QFile::exists(macroFolder + "First.macro"));
    EXPECT_TRUE(QFile::exists(macroFolder + "Renamed.macro"));
}

TEST_F(MacroPageTest, ANumberDialogDoesNothingWhenItsEventChangedMeanwhile) {
    writeMacro("First", {MacroEvent::delay(30)});
    writeMacro("Second", {MacroEvent::delay(20), MacroEvent::key(4, true)});
    open();
    choose(1);
    // The hook replaces the file's events and reports a read-back before confirming 500. The event
    // the dialog was opened for, a delay, is now a key press, so the edit must be dropped.
    window.dialogs = [this](QDialog& dialog) {
        // The mouse's copy differs: its events replace the file's.
        MacroBlock block{};
        block.events[0] = MacroEvent::key(5, true);
        block.events[1] = MacroEvent::delay(70);
        MacroFile::writeEvents(macroFolder + "Second.macro", 2, block);
        readBackArrives();
        typeAndConfirm(dialog, QStringLiteral("500"));
        return dialog.result();
    };
    doubleClickItem(0);
    EXPECT_EQ(page->editor().name(), QStringLiteral("Second"));
    // The page shows the file's new events, and the file keeps 70 ms at event 1, not the 500
    // typed.
    EXPECT_EQ(listTexts(), (QStringList{"B", "70 MS"}));
    MacroBlock block{};
    ASSERT_TRUE(MacroFile::read(macroFolder + "Second.macro", nullptr, nullptr, &block));
    EXPECT_EQ(block.events[0].kind, MacroEvent::kKeyDown);
    EXPECT_EQ(block.events[1].delayMilliseconds(), 70);
}

TEST_F(MacroPageTest, ImportAsksBeforeReplacingAMacroOfTheSameName) {
    writeMacro("Same", {MacroEvent::key(4, true)});
    open();
    MacroBlock block{};
    block.events[0] = MacroEvent::key(5, true);
    // This entry lies beyond the count of 1 written below. The second import's report of a dropped
    // event depends on it.
    block.events[2] = {0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(MacroFile::write(folders.scratch() + "/Same.macro", 1, 0, block));
    window.files = [&](QWidget*, const Modal::FileRequest&) {
        return folders.scratch() + "/Same.macro";
    };
    QStringList boxes;
    // With answer 2 the replace question is cancelled: one Warning box naming "Same", and the old
    // single-event macro stays.
    int answer = 2;
    window.boxAnswer = [&](QWidget*, const QString& text, const QString& caption) {
        boxes << caption + '|' + text;
        return answer;
    };
    click(K::kImport);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Warning|"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Same")));
    EXPECT_EQ(listTexts(), QStringList{"A"}) << "cancelled: kept";
    EXPECT_EQ(fileCount("Same"), 1);

    // With answer 1 the import replaces "Same". Two more boxes follow, the question and then the
    // dropped-event notice, and the list still holds only the one name.
    answer = 1;
    click(K::kImport);
    ASSERT_EQ(boxes.size(), 3) << "the question, then the dropped event";
    EXPECT_TRUE(boxes[2].contains(QStringLiteral("dropped")));
    EXPECT_EQ(listTexts(), QStringList{"B"});
    EXPECT_EQ(MacroList(settingsPath).names(), QStringList{"Same"});
}

}  // namespace
