// The window without a mouse, offscreen: Tab walks the controls of the
// page shown with a visible mark, Space and Enter press buttons, the arrow
// keys move sliders and menu rows, Escape closes menus; every control has
// a name a screen reader can announce.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/LoginStart.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/LoginStartToggle.h"
#include "config/PerformancePage.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/MenuKeys.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowEndpoint.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <set>

using namespace tx;
using common::MouseSettings;
using config::CQuenzaDlg;
using controls::CBitmapBtn;

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        service = std::make_unique<platform::WindowEndpoint>(
            QString::fromLatin1(msg::kServiceTitle), &serviceWindow);
        ASSERT_TRUE(service->listen());
    }
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : window.get();
    }
    void key(int k) {
        QTest::keyClick(focused(), Qt::Key(k));
        QApplication::processEvents();
    }
    // Tabs until `target` has the focus; false after a whole round without.
    bool tabTo(QWidget* target) {
        for (int i = 0; i < 200 && focused() != target; ++i) {
            key(Qt::Key_Tab);
        }
        return focused() == target;
    }
    // The widgets Tab reaches, in order, over one whole round.
    std::vector<QWidget*> tabRound() {
        key(Qt::Key_Tab);
        QWidget* first = focused();
        std::vector<QWidget*> seen{first};
        for (int i = 0; i < 200; ++i) {
            key(Qt::Key_Tab);
            if (focused() == first) {
                break;
            }
            seen.push_back(focused());
        }
        return seen;
    }
    MouseSettings file() const {
        auto s = std::make_unique<MouseSettings>();
        s->setDefaults();
        s->load(window->settingsPath());
        return *s;
    }
    static CBitmapBtn* asButton(QWidget* w) { return dynamic_cast<CBitmapBtn*>(w); }

    test::TestFolders folders;
    test::MessageRecorder serviceWindow;
    std::unique_ptr<platform::WindowEndpoint> service;
    test::WindowFixture window;
};

// On every page Tab reaches each control shown there, and only those, and
// each has a name and shows the mark while it has the focus.
TEST_F(KeyboardTest, TabWalksTheControlsOfThePageShownEachNamedAndMarked) {
    for (int page : {config::kStartPage, config::kButtonPage, config::kPerformancePage,
                     config::kLightingPage, config::kMacroPage}) {
        SCOPED_TRACE(page);
        window->goToPage(page);
        QApplication::processEvents();
        const std::vector<QWidget*> round = tabRound();
        const std::set<QWidget*> reached(round.begin(), round.end());
        EXPECT_EQ(reached.size(), round.size()) << "each control once per round";
        for (QWidget* w : round) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->window(), window.get());
            EXPECT_FALSE(w->accessibleName().trimmed().isEmpty())
                << w->geometry().x() << "," << w->geometry().y();
        }
        // Every button shown on the window's face is among them.
        for (QWidget* w : window->findChildren<QWidget*>()) {
            CBitmapBtn* b = asButton(w);
            if (b && b->isVisible() && b->isEnabled() && b->window() == window.get() &&
                b->focusPolicy() & Qt::TabFocus) {
                EXPECT_TRUE(reached.count(b)) << b->GetText().toStdString();
            }
        }
        for (QWidget* w : round) {
            if (CBitmapBtn* b = asButton(w)) {
                ASSERT_TRUE(tabTo(b));
                EXPECT_TRUE(b->showsFocusMark());
                const QImage marked = b->grab().toImage();
                b->clearFocus();
                EXPECT_NE(b->grab().toImage(), marked) << "the mark is painted";
                break;
            }
        }
    }
}

TEST_F(KeyboardTest, APointerClickGivesNoMarkAndEnterStaysTheWindows) {
    window->goToPage(config::kPerformancePage);
    auto* performance =
        static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
    auto* rate = asButton(performance->rateButton(0));
    QTest::mouseClick(rate, Qt::LeftButton);
    ASSERT_EQ(focused(), rate);
    EXPECT_FALSE(rate->showsFocusMark());
    const int before = file().pollingRate;
    ASSERT_TRUE(tabTo(performance->rateButton(2)));
    key(Qt::Key_Space);
    EXPECT_NE(file().pollingRate, before);
    const int afterSpace = file().pollingRate;
    ASSERT_TRUE(tabTo(performance->rateButton(3)));
    key(Qt::Key_Return);
    EXPECT_NE(file().pollingRate, afterSpace) << "Enter presses the marked button";
}

// A page opened with the mouse shows no control marked: the clicked selector
// goes, and its focus must not pass on as if Tab had been pressed.
TEST_F(KeyboardTest, APageOpenedByAClickShowsNoMark) {
    for (int page : {config::kButtonPage, config::kMacroPage, config::kLightingPage,
                     config::kPerformancePage}) {
        SCOPED_TRACE(page);
        window->goToPage(config::kStartPage);
        QTest::mouseClick(window.selector(page), Qt::LeftButton);
        ASSERT_EQ(window->currentPage(), page);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // The buttons have no meta-object of their own: findChildren
            // cannot tell them from other widgets.
            if (auto* button = dynamic_cast<CBitmapBtn*>(child)) {
                EXPECT_FALSE(button->isVisible() && button->showsFocusMark())
                    << button->accessibleName().toStdString();
            }
        }
    }
}

// Enter on the start page's selector opens the page; Space presses a stage
// button; the arrows and Home and End move the DPI slider one level at a
// time within its range, each level saved.
TEST_F(KeyboardTest, SpaceEnterAndArrowsWorkThePerformancePage) {
    window->goToPage(config::kStartPage);
    ASSERT_TRUE(tabTo(window.selector(config::kPerformancePage)));
    key(Qt::Key_Return);
    ASSERT_EQ(window->currentPage(), config::kPerformancePage);
    auto* performance =
        static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
    ASSERT_TRUE(tabTo(performance->stageButton(3)));
    key(Qt::Key_Space);
    EXPECT_EQ(file().dpi, 3);

    controls::CPngHSliderBar* dpi = performance->dpiSlider();
    ASSERT_TRUE(tabTo(dpi));
    struct Step {
        int key;
        int level;
    };
    const int start = file().dpiStages[3].level;
    const Step steps[] = {{Qt::Key_Home, dpi->minimum()},      {Qt::Key_Left, dpi->minimum()},
                          {Qt::Key_Right, dpi->minimum() + 1}, {Qt::Key_Up, dpi->minimum() + 2},
                          {Qt::Key_Down, dpi->minimum() + 1},  {Qt::Key_End, dpi->maximum()},
                          {Qt::Key_Right, dpi->maximum()}};
    ASSERT_NE(start, dpi->minimum());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        key(s.key);
        EXPECT_EQ(dpi->thumb().value(), s.level);
        EXPECT_EQ(file().dpiStages[3].level, s.level);
    }
}

// The lighting page's effect menu: Enter opens it, Down and Up move its
// highlighted row (wrapping), Enter picks, Escape closes it unpicked.
TEST_F(KeyboardTest, MenuRowsMoveWithTheArrowsAndEscapeClosesTheMenu) {
    window->goToPage(config::kLightingPage);
    auto* lighting = static_cast<config::LightingPage*>(window->page(config::kLightingPage));
    ASSERT_TRUE(tabTo(lighting->modeButton()));
    key(Qt::Key_Return);
    controls::CBmpMenu* menu = window->openMenu();
    ASSERT_NE(menu, nullptr);
    key(Qt::Key_Escape);
    EXPECT_EQ(window->openMenu(), nullptr);
    const int before = file().ledMode;

    // The offscreen platform hands the activation to the menu, which asks
    // not to take it (the X server leaves it with the window): take it back.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(focused(), lighting->modeButton());
    EXPECT_TRUE(asButton(focused())->showsFocusMark()) << "the mark stays while a menu was open";
    key(Qt::Key_Space);
    menu = window->openMenu();
    ASSERT_NE(menu, nullptr);
    for (int k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
        key(k);
    }
    EXPECT_EQ(menu->keys()->row(), 2) << "Up from no row goes to the last, Down wraps";
    EXPECT_TRUE(menu->itemButton(2)->isHovered());
    EXPECT_FALSE(menu->itemButton(3)->isHovered());
    EXPECT_EQ(file().ledMode, before) << "moving is no pick";
    key(Qt::Key_Return);
    EXPECT_EQ(window->openMenu(), nullptr);
    EXPECT_EQ(file().ledMode, 3);
}

// The button page's assignment menu: Right opens a row's sub-menu, Left
// closes it, and Enter in the sub-menu picks its row.
TEST_F(KeyboardTest, SubMenusOpenWithRightAndPickWithEnter) {
    constexpr int kMedia = 10;  // "MEDIACOMMAND"
    constexpr int kVolumeDown = 5;
    window->goToPage(config::kButtonPage);
    ASSERT_TRUE(tabTo(window->buttonPage()->row(5)));
    key(Qt::Key_Return);
    controls::CBmpMenu* menu = window->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->items()[kMedia].hasSubMenu);
    for (int i = 0; i <= kMedia; ++i) {
        key(Qt::Key_Down);
    }
    key(Qt::Key_Right);
    ASSERT_NE(menu->openSubMenu(), nullptr);
    EXPECT_EQ(menu->keys()->subRow(), 0);
    key(Qt::Key_Left);
    EXPECT_EQ(menu->openSubMenu(), nullptr);
    EXPECT_EQ(menu->keys()->row(), kMedia);
    key(Qt::Key_Return);  // opens the sub-menu as Right does
    ASSERT_NE(menu->openSubMenu(), nullptr);
    for (int i = 0; i < kVolumeDown; ++i) {
        key(Qt::Key_Down);
    }
    EXPECT_TRUE(menu->openSubMenu()->itemButton(kVolumeDown)->isHovered());
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(window->openMenu(), nullptr);
    EXPECT_EQ(file().groups[file().profile].buttons[5].code, common::kCodeVolumeDown);
}

// "Start at login" on the start page turns the user's own autostart entry
// on and off, by pointer or keys, and shows its state; other pages hide it.
TEST_F(KeyboardTest, StartAtLoginWritesTheUsersOwnEntry) {
    window->goToPage(config::kStartPage);
    CBitmapBtn* toggle = window.button("Start at login");
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_FALSE(toggle->GetCheck());
    EXPECT_FALSE(common::LoginStart::isOn());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(common::LoginStart::isOn());
    EXPECT_TRUE(toggle->GetCheck());
    EXPECT_TRUE(toggle->GetText().startsWith(QChar(0x2611)));
    EXPECT_TRUE(common::LoginStart::entryPath().startsWith(folders.configHome() + '/'));
    toggle->clearFocus();  // the click's focus shows no mark: come back by Tab
    ASSERT_TRUE(tabTo(toggle));
    ASSERT_TRUE(toggle->showsFocusMark());
    key(Qt::Key_Space);
    EXPECT_FALSE(common::LoginStart::isOn());
    EXPECT_FALSE(toggle->GetCheck());
    EXPECT_TRUE(toggle->GetText().startsWith(QChar(0x2610)));
    window->goToPage(config::kLightingPage);
    EXPECT_FALSE(toggle->isVisible());
}

}  // namespace
