// The shipped menus with the shipped strings, font and pictures: every
// entry reads whole (no ellipsis) and clear of its sub-menu arrow, and the
// arrows stand on exactly the rows that open a sub-menu.

#include "ProgramRunner.h"
#include "TestFolders.h"
#include "config/AssignmentMenu.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"
#include "xml/LanguageStrings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

using namespace tx;
using controls::CBitmapBtn;
using controls::CBmpMenu;
namespace F = controls::files;

namespace {

// The lighting page's mode menu (item font height 14).
const std::vector<const char*> kLightingModes = {"LEDMODE1", "LEDMODE2", "LEDMODE3",
                                                 "LEDMODE4", "LEDMODE5", "LEDMODE6"};

// Left edge of the sub-menu arrow drawn in row `row` of a menu picture, or
// -1 when the row has none (the arrow is the only bright mark in the right
// half of a row, apart from the frame).
int arrowLeft(const QImage& picture, int row) {
    const int top = row * CBmpMenu::kRowHeight;
    for (int x = picture.width() / 2; x < picture.width() - 2; ++x) {
        for (int y = top + 9; y <= top + 15 && y < picture.height(); ++y) {
            if (picture.pixelColor(x, y).red() > 120) {
                return x;
            }
        }
    }
    return -1;
}

class MenuTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::SkinGlobals::setProgramFolder(test::binDir());
        strings = test::binDir() + QStringLiteral("/Strings.xml");
        controls::SkinGlobals::setInterfaceFontFace(text("MAIN", "FONT"));
        opener.resize(100, 100);
        opener.show();
    }
    void TearDown() override {
        controls::SkinGlobals::setInterfaceFontFace(QString());
        controls::SkinGlobals::setProgramFolder(QString());
    }
    QString text(const char* section, const char* key) const {
        return xml::GetLanguageString(strings, QString::fromLatin1(section),
                                      QString::fromLatin1(key));
    }
    QString skinPath(const char* name) const {
        return controls::SkinGlobals::SkinFolder() + QString::fromLatin1(name);
    }
    std::unique_ptr<CBmpMenu> menu(const char* picture, const std::vector<const char*>& keys,
                                   int fontHeight) {
        auto m = std::make_unique<CBmpMenu>();
        m->SetMenuImages(skinPath(picture), skinPath(F::kMenu1Over), skinPath(F::kMenu1Down),
                         skinPath(picture));
        m->SetMenuPosition(200, 20);
        m->SetItemFontSize(fontHeight);
        for (const char* key : keys) {
            m->AppendItem(text("BUTTONPAGE", key), 0);
        }
        m->Create(&opener);
        return m;
    }
    // The entry's caption is drawn whole and ends left of `limit`.
    static void expectWhole(const CBitmapBtn& button, int limit) {
        SCOPED_TRACE(button.GetText().toStdString());
        ASSERT_FALSE(button.GetText().isEmpty());
        const auto lines = button.captionLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text.toStdString(), button.GetText().toStdString());
        const QFontMetrics metrics(controls::SkinGlobals::interfaceFont(button.fontSize()));
        const int advance = metrics.horizontalAdvance(lines[0].text);
        const int right = lines[0].rect.left() + (lines[0].rect.width() + advance) / 2;
        EXPECT_LE(right, limit) << "text width " << advance;
    }

    test::TestFolders folders;
    QString strings;
    QWidget opener;
};

TEST_F(MenuTextsTest, AssignmentMenuAndItsSubMenusReadWholeBesideTheirArrows) {
    // Profile 1 current: the profile shift sub-menu lists the other four.
    for (int profile : {0, 1}) {
        auto m = config::AssignmentMenu::create(strings, profile, {200, 20});
        m->Create(&opener);
        const QImage picture = controls::SkinImage::load(QString::fromLatin1(F::kAssignNormal));
        for (int row = 0; row < static_cast<int>(m->items().size()); ++row) {
            const bool hasSub = m->items()[static_cast<size_t>(row)].hasSubMenu;
            const int arrow = arrowLeft(picture, row);
            EXPECT_EQ(arrow >= 0, hasSub) << "row " << row;
            // Two pixels of air between the text and the arrow or the frame.
            expectWhole(*m->itemButton(row), (hasSub ? arrow : picture.width() - 1) - 2);
            if (!hasSub) {
                continue;
            }
            CBitmapBtn* item = m->itemButton(row);
            const QPoint on = item->mapToGlobal(item->rect().center());
            platform::sendMessage(m.get(), controls::msg::WM_MOUSEMOVE, 0,
                                  controls::msg::makeLong(on.x(), on.y()));
            const controls::CSubBmpMenu* sub = m->openSubMenu();
            ASSERT_NE(sub, nullptr);
            for (int s = 0; s < sub->itemCount(); ++s) {
                expectWhole(*sub->itemButton(s), sub->width() - 3);
            }
        }
        m->DestroyWindow();
    }
}

TEST_F(MenuTextsTest, LightingModesReadWhole) {
    auto m = menu(F::kMenu2Normal, kLightingModes, 14);
    for (size_t i = 0; i < kLightingModes.size(); ++i) {
        expectWhole(*m->itemButton(static_cast<int>(i)), m->width() - 3);
    }
}

}  // namespace
