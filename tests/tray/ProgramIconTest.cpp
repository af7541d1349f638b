// The notification icon must stand out on light and dark panels at every
// size it is drawn in.
#include "tray/ProgramIcon.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

namespace {

// The share of the icon's square that differs clearly (in lightness) from
// a panel of the given colour once the icon is painted on it.
double visibleShare(const QImage& icon, const QColor& panel) {
    QImage shown(icon.size(), QImage::Format_ARGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, icon);
    int visible = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (std::abs(QColor(shown.pixel(x, y)).lightness() - panel.lightness()) >= 80) {
                ++visible;
            }
        }
    }
    return double(visible) / (shown.width() * shown.height());
}

}  // namespace

TEST(ProgramIcon, ReadsOnLightAndDarkPanelsAtEverySize) {
    const QIcon icon = tx::tray::programIcon();
    for (const int size : tx::tray::programIconSizes()) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size)) << "drawn at the size asked for";
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the panel shows around the mouse";
        for (const QColor panel :
             {QColor(Qt::white), QColor(236, 236, 236), QColor(Qt::black), QColor(48, 48, 52)}) {
            EXPECT_GE(visibleShare(image, panel), 0.25) << panel.name().toStdString();
        }
    }
}
