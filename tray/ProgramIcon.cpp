#include "tray/ProgramIcon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tx::tray {

namespace {

const QString kIconFile = QStringLiteral("TX90R4.png");

// A mouse seen from above on a 64-unit grid: dark body, split buttons, lit wheel.
QPixmap drawMouse(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    const QRectF body(14, 3, 36, 58);
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(0x4a, 0x50, 0x58));
    shade.setColorAt(1, QColor(0x16, 0x18, 0x1c));
    painter.setPen(QPen(QColor(0x0b, 0x0c, 0x0e), 2.5));
    painter.setBrush(shade);
    painter.drawRoundedRect(body, 18, 22);

    painter.setPen(QPen(QColor(0x0b, 0x0c, 0x0e), 2));
    painter.drawLine(QPointF(32, 4), QPointF(32, 26));
    painter.drawLine(QPointF(15, 27), QPointF(49, 27));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe0, 0x2a, 0x2a));
    painter.drawRoundedRect(QRectF(28.5, 9, 7, 13), 3.5, 3.5);
    painter.drawRoundedRect(QRectF(22, 44, 20, 4), 2, 2);
    return pixmap;
}

}  // namespace

QIcon drawnProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(drawMouse(size));
    }
    return icon;
}

QIcon programIcon(const QString& programFolder) {
    const QString file = programFolder + kIconFile;
    if (QFileInfo::exists(file)) {
        QIcon icon(file);
        if (!icon.availableSizes().isEmpty()) {
            return icon;
        }
    }
    return drawnProgramIcon();
}

}  // namespace tx::tray
