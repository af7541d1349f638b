#include "tray/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace tx::tray {

namespace {

const QColor kAmber(255, 176, 0);
const QColor kAmberLight(255, 214, 110);
const QColor kInk(24, 26, 31);

// The body on a 64-unit grid, upright and centred; the outline is drawn at
// least one device pixel wide.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = size / 64.0;
    painter.scale(scale, scale);
    const double outline = std::max(4.0, 1.25 / scale);

    const QRectF body(14, 3, 36, 58);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, kAmberLight);
    fill.setColorAt(1, kAmber);
    painter.setPen(QPen(kInk, outline));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 18, 22);

    // The button split and the wheel, in the outline's ink.
    painter.setPen(QPen(kInk, std::max(3.0, 1.0 / scale), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 5), QPointF(32, 24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    painter.drawRoundedRect(QRectF(27.5, 10, 9, 15), 4.5, 4.5);
    return pixmap;
}

}  // namespace

const QList<int>& programIconSizes() {
    static const QList<int> sizes{16, 20, 22, 24, 32, 40, 48, 64, 96, 128};
    return sizes;
}

QIcon programIcon() {
    QIcon icon;
    for (const int size : programIconSizes()) {
        icon.addPixmap(drawIcon(size));
    }
    return icon;
}

}  // namespace tx::tray
