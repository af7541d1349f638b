// The configuration window on a Wayland compositor (a headless Weston of the
// test's own): popups are placed relative to their owner, since a Wayland
// compositor ignores absolute positions, and the window shows, pages and
// closes as on X11. Offsets are what Qt hands the compositor as the popup's
// place relative to its parent surface.

#include "MenuDriver.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "WestonSession.h"
#include "WindowFixture.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/PageIds.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinLayout.h"
#include "config/macro/CMacroNameMenu.h"
#include "config/macro/CMacroSelDlg.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using namespace tx;
using config::CQuenzaDlg;
namespace L = controls::layout;

namespace {

class WaylandWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::westonRunning()) {
            GTEST_SKIP() << "no Wayland compositor";
        }
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
        window.open();
        ASSERT_TRUE(window.exposed);
    }
    // Where a popup lies relative to the window's top-left corner, as the
    // compositor is asked to place it.
    QPoint offsetOf(QWidget* popup) const {
        return popup->geometry().topLeft() - window->geometry().topLeft();
    }
    static QPoint bottomLeft(const L::Control& control) {
        return QPoint(control.rect.left, control.rect.bottom);
    }

    test::TestFolders folders;
    test::WindowFixture window;
};

TEST_F(WaylandWindowTest, AssignmentMenuAndSubMenuOpenBesideTheirOwners) {
    QTest::mouseClick(window.selector(config::kButtonPage), Qt::LeftButton);
    const int row = 2;
    controls::CBmpMenu* menu = test::openRowMenu(*window, row);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_NE(menu->windowHandle(), nullptr);
    EXPECT_EQ(menu->windowHandle()->transientParent(), window->windowHandle());
    // Under the row, one pixel in from its left edge.
    EXPECT_EQ(offsetOf(menu), bottomLeft(L::button::kRows[row]) + QPoint(1, 0));

    // The first item with a sub-menu opens it right of the menu, level with
    // the item.
    int item = 0;
    while (item < static_cast<int>(menu->items().size()) && !menu->items()[item].hasSubMenu) {
        ++item;
    }
    ASSERT_LT(item, static_cast<int>(menu->items().size()));
    QWidget* button = menu->itemButton(item);
    const QPoint at = button->mapToGlobal(button->rect().center());
    platform::sendMessage(menu, controls::msg::WM_MOUSEMOVE, 0,
                          controls::msg::makeLong(at.x(), at.y()));
    controls::CSubBmpMenu* sub = menu->openSubMenu();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    EXPECT_EQ(sub->windowHandle()->transientParent(), menu->windowHandle());
    EXPECT_EQ(sub->geometry().topLeft() - menu->geometry().topLeft(),
              QPoint(menu->width(), L::menu::kRowHeight * item));
}

TEST_F(WaylandWindowTest, ModeMenuOpensUnderItsButton) {
    QTest::mouseClick(window.selector(config::kLightingPage), Qt::LeftButton);
    auto* lighting = static_cast<config::LightingPage*>(window->page(config::kLightingPage));
    QTest::mouseClick(lighting->modeButton(), Qt::LeftButton);
    controls::CBmpMenu* menu = window->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(offsetOf(menu), bottomLeft(L::color::kMode) - QPoint(1, 0));
}

TEST_F(WaylandWindowTest, MacroNameMenuOpensUnderTheNameBox) {
    macro::CMacroSelDlg dialog({QStringLiteral("one"), QStringLiteral("two")});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.nameBox(), Qt::LeftButton);
    macro::CMacroNameMenu* menu = dialog.nameMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->windowHandle()->transientParent(), dialog.windowHandle());
    EXPECT_EQ(menu->geometry().topLeft() - dialog.geometry().topLeft(),
              bottomLeft(L::macrosel::kNameBox));
}

TEST_F(WaylandWindowTest, WindowShowsPagesAndCloses) {
    for (int page : {config::kButtonPage, config::kPerformancePage, config::kLightingPage,
                     config::kMacroPage}) {
        QTest::mouseClick(window.selector(page), Qt::LeftButton);
        EXPECT_EQ(window->currentPage(), page);
    }
    QTest::mouseClick(window.button("Close"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace

// With the sanitizers: allocations are traced by the full unwinder, so that a
// leak of Mesa's EGL driver (which Qt's Wayland client initialises, and
// which has no frame pointers) is named by its library and suppressed.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    test::WestonSession weston;
    const bool up = weston.start();
    if (!up) {
        std::fprintf(stderr, "Wayland tests skipped: %s\n", qPrintable(weston.why()));
    }
    test::setWestonRunning(up);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
