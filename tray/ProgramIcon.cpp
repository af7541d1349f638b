#include "tray/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace tx::tray {

namespace {

const QString kIconFile = QStringLiteral("TX90R4.png");

// The application icon's motif on a 64-unit grid: an amber-framed dark tile
// with a mouse seen from above, lit wheel and button.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);

    const QColor amber(255, 176, 0);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(40, 43, 50));
    tile.setColorAt(1, QColor(12, 13, 15));
    painter.setPen(QPen(amber, 3));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2.5, 2.5, 59, 59), 12, 12);

    painter.setPen(QPen(QColor(0x6a, 0x70, 0x7a), 2));
    painter.setBrush(QColor(0x24, 0x27, 0x2d));
    painter.drawRoundedRect(QRectF(19, 8, 26, 48), 13, 15);
    painter.drawLine(QPointF(32, 9), QPointF(32, 26));

    painter.setPen(Qt::NoPen);
    painter.setBrush(amber);
    painter.drawRoundedRect(QRectF(29.5, 12, 5, 10), 2.5, 2.5);
    painter.drawEllipse(QPointF(32, 36), 3, 3);
    return pixmap;
}

}  // namespace

QIcon drawnProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(drawIcon(size));
    }
    return icon;
}

QIcon programIcon(const QString& programFolder) {
    // A missing or damaged file gives a null pixmap: then the drawn icon.
    const QPixmap generated(programFolder + kIconFile);
    return generated.isNull() ? drawnProgramIcon() : QIcon(generated);
}

}  // namespace tx::tray
