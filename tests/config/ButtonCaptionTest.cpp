// Where an image button's caption lands in each text mode, which mode wins
// when several are on, and the ellipsis of captions that do not fit; drawn
// offscreen and read back from the pixels.

#include "CaseName.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/SkinGlobals.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

using namespace tx;
using controls::CaptionLayout;
using controls::CBitmapBtn;

namespace {

enum Mode : unsigned { kLeft = 1, kCentred = 2, kSingle = 4 };
enum class Lands { Left, Centre };

// The text rectangle used by every case: room for two lines of 15 pixels.
const QRect kTextRect(10, 5, 140, 40);

const QString kShort = QStringLiteral("Go");
const QString kLong =
    QStringLiteral("Swap the left and right buttons of the mouse for a left-handed grip");

// Columns where the caption left marks on the red face, within the text
// rectangle's rows; (-1, -1) when there are none.
std::pair<int, int> inkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = kTextRect.top(); y <= kTextRect.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 60) {  // white text over pure red
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

struct TextCase {
    const char* name;
    std::vector<Mode> modes;  // switched on in this order
    QString caption;
    Lands lands;
    size_t lines;
    bool ellipsis;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ButtonCaptionTest : public ::testing::TestWithParam<TextCase> {
protected:
    void SetUp() override {
        controls::SkinGlobals::setInterfaceFontFace(QStringLiteral("DejaVu Sans"));
        parent.resize(200, 80);
        QImage red(200, 80, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        button.Create(QRect(0, 0, 160, 60), &parent);
        button.SetImages(0, 0, 160, 60, red, red, red, red);
    }
    void TearDown() override { controls::SkinGlobals::setInterfaceFontFace(QString()); }

    QWidget parent;
    CBitmapBtn button;
};

TEST_P(ButtonCaptionTest, LandsWhereItsModeSaysAndEndsWithAnEllipsisWhenTooLong) {
    const TextCase& c = GetParam();
    const QRect& r = kTextRect;
    for (Mode mode : c.modes) {
        if (mode == kLeft) {
            button.SetTextRectLeft(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        } else if (mode == kCentred) {
            button.SetTextRectCentred(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        } else {
            button.SetTextRectSingleLine(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        }
    }
    button.SetText(c.caption);

    const auto lines = button.captionLines();
    ASSERT_EQ(lines.size(), c.lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        EXPECT_EQ(lines[i].text.endsWith(CaptionLayout::kEllipsis), c.ellipsis && last)
            << lines[i].text.toStdString();
        EXPECT_TRUE(kTextRect.contains(lines[i].rect)) << i;
    }

    const auto [first, last] = inkColumns(button.grab().toImage());
    ASSERT_GE(first, 0) << "no text drawn";
    EXPECT_LE(last, kTextRect.right()) << "text runs past its rectangle";
    if (c.lands == Lands::Left) {
        EXPECT_LE(first, kTextRect.left() + 2);
    } else {
        EXPECT_NEAR((first + last) / 2.0, kTextRect.center().x(), 3.0);
        if (c.caption == kShort) {
            EXPECT_GT(first, kTextRect.left() + 20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ButtonCaptionTest,
    ::testing::Values(TextCase{"WrappedLeft", {kLeft}, kShort, Lands::Left, 1, false},
                      TextCase{"WrappedCentred", {kCentred}, kShort, Lands::Centre, 1, false},
                      TextCase{"SingleLine", {kSingle}, kShort, Lands::Centre, 1, false},
                      // Wrapped-left wins over wrapped-centred whichever came first.
                      TextCase{"CentredThenLeft", {kCentred, kLeft}, kShort, Lands::Left, 1, false},
                      TextCase{"LeftThenCentred", {kLeft, kCentred}, kShort, Lands::Left, 1, false},
                      // Either wrapped mode wins over single-line: the long caption wraps.
                      TextCase{
                          "SingleThenCentred", {kSingle, kCentred}, kLong, Lands::Centre, 2, true},
                      TextCase{"LongWrappedLeft", {kLeft}, kLong, Lands::Left, 2, true},
                      TextCase{"LongWrappedCentred", {kCentred}, kLong, Lands::Centre, 2, true},
                      TextCase{"LongSingleLine", {kSingle}, kLong, Lands::Centre, 1, true},
                      // One word wider than the rectangle is shortened on its own line.
                      TextCase{"LongWord",
                               {kCentred},
                               QStringLiteral("Lefthandedandrighthandedgrip"),
                               Lands::Centre,
                               1,
                               true},
                      // Explicit line breaks beyond the room end the last line shown.
                      TextCase{"BreaksBeyondTheRoom",
                               {kLeft},
                               QStringLiteral("One\r\nTwo\nThree"),
                               Lands::Left,
                               2,
                               true}),
    tx::test::CaseName());

TEST(ButtonCaption, PlainModeDrawsTheWholeCaptionWithoutEllipsis) {
    QWidget parent;
    CBitmapBtn button;
    button.Create(QRect(0, 0, 60, 20), &parent);
    button.SetText(kLong);
    EXPECT_TRUE(button.captionLines().empty());
}

}  // namespace
