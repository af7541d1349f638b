// The image slider: track clicks and their rounding, dragging the thumb,
// a release that does not move the thumb, the disabled look and missing
// pictures.

#include "MessageRecorder.h"
#include "TestFolders.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/ControlMessages.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTest>

using namespace tx;
using controls::CPngHSlider;
using controls::CPngHSliderBar;
namespace M = controls::msg;

namespace {

constexpr int kThumbWidth = 10;

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        thumbPath = folders.scratch() + QStringLiteral("/thumb.png");
        disabledPath = folders.scratch() + QStringLiteral("/disabled.png");
        QImage thumb(kThumbWidth, 8, QImage::Format_ARGB32);
        thumb.fill(Qt::red);
        ASSERT_TRUE(thumb.save(thumbPath));
        thumb.fill(Qt::blue);
        ASSERT_TRUE(thumb.save(disabledPath));
        parent.resize(400, 60);
    }
    // A track of the given width at x 20 on the parent.
    void make(int minimum, int maximum, int width, const QString& thumb) {
        slider.Init(thumb, disabledPath, 20, 10, 20 + width, 22, &parent, 10012);
        slider.SetRange(minimum, maximum);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    std::vector<int64_t> reported() {
        // The thumb posts to the track, which posts on to the parent.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        std::vector<int64_t> values;
        for (const auto& m : parent.of(M::kSliderChanged)) {
            EXPECT_EQ(m.lParam, 10012);
            values.push_back(m.wParam);
        }
        parent.messages.clear();
        return values;
    }

    test::TestFolders folders;
    QString thumbPath, disabledPath;
    test::MessageRecorder parent;
    CPngHSliderBar slider;
};

TEST_F(SliderTest, TrackClicksReportOnceAndReachBothEnds) {
    make(10, 200, 330, thumbPath);
    struct Case {
        int column;
        int64_t value;
    } cases[] = {{0, 10}, {165, 106}, {329, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(c.column, 5));
        // One click, one report: the release on the same value repeats it.
        EXPECT_EQ(reported(), (std::vector<int64_t>{c.value}));
        EXPECT_EQ(slider.thumb().value(), c.value);
    }
    EXPECT_EQ(slider.thumb().left(), 330 - kThumbWidth);
}

TEST_F(SliderTest, AReleaseReportsOnlyOnTheTrackAtAnotherValue) {
    make(1, 12, 425, thumbPath);
    struct Case {
        const char* what;
        QPoint release;
        std::vector<int64_t> expected;
    } cases[] = {
        {"on the track, another value", QPoint(424, 5), {3, 12}},
        {"beside the track", QPoint(424, 40), {3}},
        {"left of the track", QPoint(-30, 5), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider.SetPos(1);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(80, 5));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(reported(), c.expected);
        EXPECT_EQ(slider.thumb().value(), c.expected.back());
    }
}

TEST_F(SliderTest, SetPosMovesWithoutReportingAndTakesTheMinimumOutsideTheRange) {
    make(1, 12, 425, thumbPath);
    slider.SetPos(12);
    EXPECT_EQ(slider.thumb().left(), 425 - kThumbWidth);
    slider.SetPos(13);
    EXPECT_EQ(slider.thumb().value(), 1);
    EXPECT_EQ(slider.thumb().left(), 0);
    slider.SetPos(0);
    EXPECT_EQ(slider.thumb().left(), 0);
    EXPECT_TRUE(reported().empty());
}

TEST_F(SliderTest, DraggingReportsOnceOnReleaseAndStopsAtTheEnds) {
    make(1, 12, 425, thumbPath);
    slider.SetPos(1);
    CPngHSlider& thumb = slider.thumb();
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&thumb, QPoint(3 + 150, 3));
    EXPECT_EQ(thumb.left(), 150);
    EXPECT_TRUE(reported().empty());  // nothing while dragging
    // The pointer is far past the right end: the thumb stops there.
    QTest::mouseMove(&thumb, QPoint(3 + 1000, 3));
    EXPECT_EQ(thumb.left(), 425 - kThumbWidth);
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(reported(), (std::vector<int64_t>{12}));

    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&thumb, QPoint(3 - 1000, 3));
    EXPECT_EQ(thumb.left(), 0);
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(reported(), (std::vector<int64_t>{1}));
}

TEST_F(SliderTest, ReleaseWithoutMoveReportsTheValueShown) {
    // Ranges of the rapid-fire rate and the DPI level: a thumb set to any
    // value and clicked without moving reports that value, though the
    // pixel rounding would read some columns as a neighbour.
    struct Case {
        int minimum, maximum, width;
    } cases[] = {{10, 200, 330}, {1, 12, 425}};
    for (const Case& c : cases) {
        make(c.minimum, c.maximum, c.width, thumbPath);
        for (int v = c.minimum; v <= c.maximum; ++v) {
            SCOPED_TRACE(v);
            slider.SetPos(v);
            QTest::mouseClick(&slider.thumb(), Qt::LeftButton, {}, QPoint(2, 2));
            ASSERT_EQ(reported(), (std::vector<int64_t>{v}));
        }
    }
    // A drag that ends where it began also reports the value shown.
    slider.SetPos(7);
    CPngHSlider& thumb = slider.thumb();
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(&thumb, QPoint(3 + 60, 3));
    QTest::mouseMove(&thumb, QPoint(3 - 60, 3));  // the thumb has moved with the pointer
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(reported(), (std::vector<int64_t>{7}));
}

TEST_F(SliderTest, DisabledTrackShowsTheDisabledThumb) {
    make(1, 6, 287, thumbPath);
    EXPECT_EQ(slider.thumb().currentPicture().pixelColor(0, 0), QColor(Qt::red));
    slider.setEnabled(false);
    EXPECT_EQ(slider.thumb().currentPicture().pixelColor(0, 0), QColor(Qt::blue));
    slider.setEnabled(true);
    EXPECT_EQ(slider.thumb().currentPicture().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(SliderTest, MissingThumbStillReportsClicksAndEmptyRangeIsHarmless) {
    make(1, 6, 287, folders.scratch() + QStringLiteral("/none.png"));
    EXPECT_EQ(slider.thumb().thumbWidth(), 0);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(286, 5));
    EXPECT_EQ(reported(), (std::vector<int64_t>{6}));
    // A range of one value never divides by zero.
    slider.SetRange(5, 5);
    slider.SetPos(5);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(100, 5));
    EXPECT_EQ(reported(), (std::vector<int64_t>{5}));
}

}  // namespace
