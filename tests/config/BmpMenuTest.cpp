// Image menus: row layout, picks posted to the opener, sub-menus opening
// beside their item and near the screen edges.

#include "MessageRecorder.h"
#include "TestFolders.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace tx;
using controls::CBitmapBtn;
using controls::CBmpMenu;
namespace M = controls::msg;

namespace {

// The opener is a shown recorder that receives the messages menus post; the pictures are written
// once per test into the scratch folder.
class BmpMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        opener.resize(100, 100);
        opener.show();
        // 4 rows of 24 pixels plus one gives a 97-pixel picture; the sub picture holds 11 rows the
        // same way.
        picture(QStringLiteral("menu"), 120, 4 * 24 + 1);
        picture(QStringLiteral("short"), 120, 60);
        picture(QStringLiteral("sub"), 150, 11 * 24 + 1);
    }
    QString picture(const QString& name, int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGray);
        const QString path = folders.scratch() + '/' + name + QStringLiteral(".png");
        image.save(path);
        return path;
    }
    // Builds the same path picture wrote, without writing, so it relies on SetUp having made the
    // file.
    QString path(const QString& name) const {
        return folders.scratch() + '/' + name + QStringLiteral(".png");
    }
    // Menu and sub-menu each use one picture for all four of their images.
    std::unique_ptr<CBmpMenu> menu(const QString& pictureName, QPoint at = {50, 50}) {
        auto m = std::make_unique<CBmpMenu>();
        const QString p = path(pictureName);
        m->SetMenuImages(p, p, p, p);
        const QString s = path(QStringLiteral("sub"));
        m->SetSubMenuImages(s, s, s, s);
        m->SetMenuPosition(at.x(), at.y());
        return m;
    }
    static QPoint centreOf(const QWidget* widget) {
        return widget->mapToGlobal(widget->rect().center());
    }
    // Sends a mouse move straight to the menu with the screen point packed into lParam, without a
    // real pointer.
    static void pointerAt(CBmpMenu& m, QPoint screen) {
        platform::sendMessage(&m, M::WM_MOUSEMOVE, 0, M::makeLong(screen.x(), screen.y()));
    }
    // Two passes, so events posted while the first pass runs are handled as well.
    void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    test::TestFolders folders;
    test::MessageRecorder opener;
};

// Compact rows are 18 pixels high on a 19-pixel step from 1: 1, 20, 39, 58; the menu keeps the
// 120x97 picture size.
TEST_F(BmpMenuTest, CompactRowsStartAtOneTwentyThirtyNineFiftyEight) {
    auto m = menu(QStringLiteral("menu"));
    m->SetCompact(true);
    for (int i = 0; i < 4; ++i) {
        m->AppendItem(QStringLiteral("item %1").arg(i), i + 1);
    }
    m->Create(&opener);
    const int tops[] = {1, 20, 39, 58};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->itemButton(i)->geometry(), QRect(0, tops[i], 120, 18)) << i;
    }
    EXPECT_EQ(m->size(), QSize(120, 97));
}

// Normal rows are 24 high: row 2 would span 48 to 72 and is cut at the picture's 60, leaving 12; a
// fourth row would start at 72, past the picture, so it has no height.
TEST_F(BmpMenuTest, RowsAreClippedToThePicture) {
    auto m = menu(QStringLiteral("short"));
    for (int i = 0; i < 3; ++i) {
        m->AppendItem(QString(), i);
    }
    m->Create(&opener);
    EXPECT_EQ(m->itemButton(1)->geometry(), QRect(0, 24, 120, 24));
    EXPECT_EQ(m->itemButton(2)->geometry(), QRect(0, 48, 120, 12));
    EXPECT_EQ(CBmpMenu::itemRect(3, 120, 60, false).height(), 0);
}

// Index 2 in the high word gives 0x20000; the id 40005 + 2 = 40007 goes in the high word of
// lParam.
TEST_F(BmpMenuTest, PickingAnItemPostsItsIndexAndIdInTheHighWords) {
    auto m = menu(QStringLiteral("menu"));
    for (int i = 0; i < 4; ++i) {
        m->AppendItem(QStringLiteral("item"), 40005 + i);
    }
    m->Create(&opener);
    QTest::mouseClick(m->itemButton(2), Qt::LeftButton);
    settle();
    const auto picks = opener.of(M::kMenuPicked);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].wParam, 0x00020000);
    EXPECT_EQ(picks[0].lParam, int64_t{40007} << 16);
    EXPECT_TRUE(m->isVisible());  // the opener closes it
}

TEST_F(BmpMenuTest, SubItemPickCarriesBothIndexesAndBothIds) {
    auto m = menu(QStringLiteral("menu"));
    m->AppendItem(QStringLiteral("CLICK"), 1);
    m->AppendItem(QStringLiteral("ADVANCED"), 8);
    m->AppendSubItem(1, QStringLiteral("LEDSWITCH"), 100);
    m->AppendSubItem(1, QStringLiteral("HANDSWITCH"), 99);
    m->Create(&opener);

    // Clicking an item that has a sub-menu posts no pick, so the only pick is the sub-item's.
    QTest::mouseClick(m->itemButton(1), Qt::LeftButton);  // an item with sub-menu
    pointerAt(*m, centreOf(m->itemButton(1)));
    ASSERT_NE(m->openSubMenu(), nullptr);
    QTest::mouseClick(m->openSubMenu()->itemButton(1), Qt::LeftButton);
    settle();
    const auto picks = opener.of(M::kMenuPicked);
    ASSERT_EQ(picks.size(), 1u);
    // Item index 1 in the high word, sub-item index 1 in the low word; item id 8 and sub-item id
    // 99 likewise.
    EXPECT_EQ(picks[0].wParam, (int64_t{1} << 16) | 1);
    EXPECT_EQ(picks[0].lParam, (int64_t{8} << 16) | 99);
}

TEST_F(BmpMenuTest, SubMenuStaysOpenOnItselfAndClosesOnAnotherItem) {
    auto m = menu(QStringLiteral("menu"));
    m->AppendItem(QStringLiteral("A"), 1);
    m->AppendItem(QStringLiteral("B"), 8);
    m->AppendSubItem(1, QStringLiteral("B1"), 12);
    m->AppendSubItem(1, QStringLiteral("B2"), 13);
    m->Create(&opener);

    pointerAt(*m, centreOf(m->itemButton(1)));
    auto* sub = m->openSubMenu();
    ASSERT_NE(sub, nullptr);
    // Opens against the menu's right side, level with item 1 at 24 pixels down; two rows of 24
    // plus one make it 49 high.
    EXPECT_EQ(sub->pos(), QPoint(m->x() + m->width(), m->y() + 24));
    EXPECT_EQ(sub->size(), QSize(150, 2 * 24 + 1));
    pointerAt(*m, centreOf(sub->itemButton(0)));
    EXPECT_EQ(m->openSubMenu(), sub);
    pointerAt(*m, centreOf(m->itemButton(1)));
    EXPECT_EQ(m->openSubMenu(), sub);
    pointerAt(*m, centreOf(m->itemButton(0)));
    EXPECT_EQ(m->openSubMenu(), nullptr);
    EXPECT_FALSE(m->items()[1].subMenuOpen);
}

TEST_F(BmpMenuTest, PointerLeavingTheMenuClosesItsSubMenu) {
    // A real pointer path (enter and leave included), well away from the
    // opener so every point lies on exactly one window.
    auto m = menu(QStringLiteral("menu"), {300, 50});
    m->AppendItem(QStringLiteral("A"), 1);
    m->AppendItem(QStringLiteral("B"), 8);
    m->AppendSubItem(1, QStringLiteral("B1"), 12);
    m->AppendSubItem(1, QStringLiteral("B2"), 13);
    m->Create(&opener);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
    auto moveTo = [&](QWidget* widget, QPoint at) {
        QTest::mouseMove(widget, at);
        settle();
    };
    CBitmapBtn* itemB = m->itemButton(1);

    moveTo(itemB, itemB->rect().center());
    auto* sub = m->openSubMenu();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    // Across onto the sub-menu and back: it stays.
    moveTo(sub->itemButton(1), sub->itemButton(1)->rect().center());
    EXPECT_EQ(m->openSubMenu(), sub);
    moveTo(itemB, itemB->rect().center());
    EXPECT_EQ(m->openSubMenu(), sub);
    // Out of the menu below it, onto neither the menu nor the sub-menu.
    moveTo(itemB, QPoint(itemB->width() / 2, m->height() + 30));
    EXPECT_EQ(m->openSubMenu(), nullptr);
    EXPECT_FALSE(m->items()[1].subMenuOpen);
}

TEST_F(BmpMenuTest, SubMenusOpenLeftAndHigherNearTheScreenEdges) {
    const QRect screen(0, 0, 1000, 700);
    // Room on the right and below: right of the item.
    EXPECT_EQ(CBmpMenu::subMenuPosition({100, 100}, 157, 7, 150, 11, screen), QPoint(257, 268));
    // Right edge: to the left of the menu.
    EXPECT_EQ(CBmpMenu::subMenuPosition({800, 100}, 157, 7, 150, 11, screen), QPoint(650, 268));
    // Bottom edge: up by one row per sub-item beyond the first.
    EXPECT_EQ(CBmpMenu::subMenuPosition({100, 400}, 157, 8, 150, 9, screen), QPoint(257, 400));

    // And a real menu near the right edge of this screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 130 pixels from the right edge leaves no room for a 150-wide sub-menu beside a 120-wide
    // menu.
    auto m = menu(QStringLiteral("menu"), {area.right() - 130, area.top() + 10});
    m->AppendItem(QStringLiteral("A"), 1);
    m->AppendSubItem(0, QStringLiteral("A1"), 2);
    m->Create(&opener);
    pointerAt(*m, centreOf(m->itemButton(0)));
    ASSERT_NE(m->openSubMenu(), nullptr);
    EXPECT_EQ(m->openSubMenu()->x(), m->x() - 150);
}

TEST_F(BmpMenuTest, LongTextsAreCutAndTwentyItemsAreTheLimit) {
    CBmpMenu m;
    EXPECT_TRUE(m.AppendItem(QString(300, 'x'), 1));
    // 300 characters are cut to 259.
    EXPECT_EQ(m.items()[0].text.size(), 259);
    for (int i = 1; i < 20; ++i) {
        EXPECT_TRUE(m.AppendItem(QStringLiteral("i"), i));
    }
    EXPECT_FALSE(m.AppendItem(QStringLiteral("21st"), 21));
    // Sub-items need an existing item; index 25 is past the 20 added.
    EXPECT_FALSE(m.AppendSubItem(25, QStringLiteral("no such item"), 1));
}

}  // namespace
