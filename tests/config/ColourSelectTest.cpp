// The colour selector: strip picks and drags, square picks read from its
// own drawing, the step areas and typing into the fields.

#include "MessageRecorder.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/COwnColorSelect.h"
#include "config/controls/ControlMessages.h"

#include <gtest/gtest.h>
#include <QTest>

using namespace tx;
using controls::COwnColorSelect;
namespace M = controls::msg;

namespace {

class ColourSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(300, 300);
        selector.Create(QRect(10, 10, 220, 253), &parent, 10011);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    std::vector<int64_t> posted() {
        QCoreApplication::processEvents();
        std::vector<int64_t> colours;
        for (const auto& m : parent.of(M::kColourChanged)) {
            EXPECT_EQ(m.lParam, 0);
            colours.push_back(m.wParam);
        }
        parent.messages.clear();
        return colours;
    }
    QString text(int field) const { return selector.field(field)->text(); }
    void type(int field, const QString& keys) {
        selector.field(field)->setFocus();
        selector.field(field)->selectAll();
        QTest::keyClicks(selector.field(field), keys);
        QCoreApplication::processEvents();  // the fields' key releases
    }

    test::MessageRecorder parent;
    COwnColorSelect selector;
};

TEST_F(ColourSelectTest, StripPickAndDragPostOnceOnRelease) {
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(205, 2));
    EXPECT_EQ(selector.stripPosition(), 2);
    EXPECT_EQ(selector.currentColour(), 0x0500FFu);
    EXPECT_EQ(selector.marker(), QPoint(190, 1));
    EXPECT_TRUE(posted().empty());
    QTest::mouseMove(&selector, QPoint(205, 100));
    EXPECT_EQ(selector.stripPosition(), 100);
    QTest::mouseMove(&selector, QPoint(205, 240));  // below the strip
    EXPECT_EQ(selector.stripPosition(), 191);
    EXPECT_EQ(selector.currentColour(), 0x000AFFu);
    EXPECT_EQ(selector.baseColour(), 0x000AFFu);
    EXPECT_EQ(text(2), QStringLiteral("0"));
    EXPECT_EQ(selector.hexField()->text(), QStringLiteral("#ff0a00"));  // red, green, blue
    EXPECT_TRUE(posted().empty());
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(205, 240));
    EXPECT_EQ(posted(), (std::vector<int64_t>{0x000AFF}));
    EXPECT_FALSE(selector.isDragging());
}

TEST_F(ColourSelectTest, SquarePickReadsTheDrawingAndPostsAtOnce) {
    // Left edge: the row's grey, 255 - 255 * 99 / 191 = 123.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(0, 100));
    const std::vector<int64_t> colours = posted();
    ASSERT_EQ(colours.size(), 1u);
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR((colours[0] >> shift) & 0xFF, 123, 2);
    }
    EXPECT_EQ(selector.marker(), QPoint(0, 100));
    // Top right: nearly the base colour, pure red.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(189, 1));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(selector.currentColour() & 0xFF, 0xFFu);
    EXPECT_LT(selector.currentColour() >> 8, 0x0808u);
    // On the previous marker's ring the ring's own colour is picked.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(60, 60));
    posted();
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(60, 62));
    const uint32_t ring = selector.currentColour();
    EXPECT_TRUE(ring == 0x000000 || ring == 0xFFFFFF) << std::hex << ring;
    EXPECT_EQ(posted(), (std::vector<int64_t>{ring}));
    // Outside both areas nothing happens.
    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(193, 100));
    EXPECT_TRUE(posted().empty());
}

// A drag in the shade square: the marker and the colour follow the pointer,
// and only the release sends, once, the colour under it.
TEST_F(ColourSelectTest, SquareDragFollowsThePointerAndPostsOnceOnRelease) {
    auto moveHeld = [this](QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), selector.mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&selector, &move);
    };
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(20, 20));
    const uint32_t pressed = selector.currentColour();
    moveHeld(QPoint(100, 150));
    EXPECT_EQ(selector.marker(), QPoint(100, 150));
    const uint32_t dragged = selector.currentColour();
    EXPECT_NE(dragged, pressed);
    EXPECT_EQ(selector.hexField()->text(), QStringLiteral("#%1%2%3")
                                               .arg(dragged & 0xFF, 2, 16, QLatin1Char('0'))
                                               .arg(dragged >> 8 & 0xFF, 2, 16, QLatin1Char('0'))
                                               .arg(dragged >> 16 & 0xFF, 2, 16, QLatin1Char('0')));
    EXPECT_TRUE(posted().empty()) << "nothing is sent while the button is held";
    moveHeld(QPoint(60, 40));
    EXPECT_EQ(selector.marker(), QPoint(60, 40));
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(posted(), (std::vector<int64_t>{selector.currentColour()}));
    // A move without the button held after the release changes nothing.
    QTest::mouseMove(&selector, QPoint(120, 120));
    EXPECT_EQ(selector.marker(), QPoint(60, 40));
    EXPECT_TRUE(posted().empty());
}

TEST_F(ColourSelectTest, StepAreasStopAtTheChannelEnds) {
    struct Case {
        uint32_t start;
        int area;  // red up, red down, green up, green down, blue up, blue down
        uint32_t expected;
        const char* hex;
    } cases[] = {
        {0x0000FE, 0, 0x0000FF, "#ff0000"}, {0x0000FF, 0, 0x0000FF, "#ff0000"},
        {0x000001, 1, 0x000000, "#000000"}, {0x000000, 1, 0x000000, "#000000"},
        {0x001000, 2, 0x001100, "#001100"}, {0x100000, 5, 0x0F0000, "#00000f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        selector.ResetSelection(c.start);
        QTest::mouseClick(selector.stepArea(c.area), Qt::LeftButton);
        EXPECT_EQ(posted(), (std::vector<int64_t>{c.expected}));
        EXPECT_EQ(selector.hexField()->text(), QString::fromLatin1(c.hex));
    }
}

// Setting the colour shows it in every field at once, so the next key
// typed into one field keeps the other two channels.
TEST_F(ColourSelectTest, ResetSelectionShowsTheColourInTheFields) {
    selector.ResetSelection(0x102030);
    EXPECT_EQ(text(0), QStringLiteral("48"));
    EXPECT_EQ(text(1), QStringLiteral("32"));
    EXPECT_EQ(text(2), QStringLiteral("16"));
    EXPECT_EQ(selector.hexField()->text(), QStringLiteral("#302010"));
    type(0, QStringLiteral("1"));
    EXPECT_EQ(selector.currentColour(), 0x102001u);
    EXPECT_EQ(selector.hexField()->text(), QStringLiteral("#012010"));
}

TEST_F(ColourSelectTest, TypedValuesMakeTheColourAndAreCutTo255) {
    type(0, QStringLiteral("300"));
    EXPECT_EQ(text(0), QStringLiteral("255"));
    EXPECT_EQ(selector.currentColour() & 0xFF, 0xFFu);
    type(1, QStringLiteral("16"));
    type(2, QStringLiteral("1"));
    EXPECT_EQ(selector.currentColour(), 0x0110FFu);
    // Every key release posts the colour read from the three fields.
    EXPECT_EQ(posted().back(), 0x0110FF);
    // A number pasted into another field is read as at most 255 and does
    // not spill into the next channel.
    selector.field(1)->setText(QStringLiteral("999"));
    type(2, QStringLiteral("2"));
    EXPECT_EQ(selector.currentColour(), 0x02FFFFu);
    EXPECT_EQ(text(1), QStringLiteral("999"));
    // Letters never get in; an empty field reads as 0.
    type(0, QStringLiteral("ab"));
    EXPECT_EQ(text(0), QStringLiteral("255"));
    QTest::keyClick(selector.field(0), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(selector.currentColour(), 0x02FF00u);
}

}  // namespace
