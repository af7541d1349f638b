/*
 * Draws a stylised top view of a mouse with QPainter, fitted into any rectangle, and can number
 * its nine buttons. The anonymous helpers build paths in a fixed design space about 200 wide and
 * 342 high. drawMouse maps that space onto the target area and paints the shell, buttons and wheel
 * from back to front, then adds callouts if asked. shade leaves its brush and pen set on the
 * painter, so every later step sets its own before drawing.
 */
#include "MouseDrawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace tx::skingen {

namespace {

// The body outline in a 200 x 340 design box.
QPainterPath bodyPath() {
    QPainterPath p;
    p.moveTo(100, 4);
    p.cubicTo(150, 4, 186, 36, 190, 110);
    p.cubicTo(194, 170, 196, 230, 184, 280);
    p.cubicTo(172, 326, 140, 338, 100, 338);
    p.cubicTo(60, 338, 28, 326, 16, 280);
    p.cubicTo(4, 230, 6, 170, 10, 110);
    p.cubicTo(14, 36, 50, 4, 100, 4);
    return p;
}

// The path ends at x 96, so closing it draws a straight inner edge there. Mirrored, the right
// button's inner edge lies at 104, which leaves an 8-unit channel on the centre line.
QPainterPath leftButtonPath() {
    QPainterPath p;
    p.moveTo(96, 8);
    p.cubicTo(56, 10, 20, 40, 15, 110);
    p.lineTo(14, 128);
    p.cubicTo(40, 136, 70, 138, 96, 138);
    p.closeSubpath();
    return p;
}

// Reflects across x = 100: the matrix maps x to 200 − x and keeps y, so a point at x 15 lands at
// 185.
QPainterPath mirrored(const QPainterPath& path) {
    QTransform flip(-1, 0, 0, 1, 200, 0);
    return flip.map(path);
}

// Fills the path with a gradient that runs diagonally across its bounding box, top colour at the
// top-left corner and bottom colour at the bottom-right. It outlines the path with a 1.2 pen, and
// that brush and pen stay set on the painter afterwards.
void shade(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom,
           const QColor& edge) {
    QLinearGradient fill(path.boundingRect().topLeft(), path.boundingRect().bottomRight());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(edge, 1.2));
    p.drawPath(path);
}

}  // namespace

void drawMouse(SkinPainter& skin, const QRectF& area, bool numbered) {
    QPainter& p = skin.painter();
    // This save pairs with the restore at the end, so the caller gets back its own transform, pen,
    // brush and font.
    p.save();
    // A uniform scale fits the whole design box, and the translation puts design point (100, 171)
    // on the area's centre. Example: area (330, 96, 240, 420) gives scale min(1.2, 1.228) = 1.2,
    // so the origin is (450 − 120, 306 − 205.2) = (330, 100.8).
    const qreal scale = std::min(area.width() / 200.0, area.height() / 342.0);
    p.translate(area.center().x() - 100 * scale, area.center().y() - 171 * scale);
    p.scale(scale, scale);

    // Glow under the body.
    QRadialGradient glow(QPointF(100, 190), 190);
    glow.setColorAt(0, QColor(255, 176, 0, 60));
    glow.setColorAt(1, QColor(255, 176, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(100, 190), 190, 190);

    // Painting order is glow, body, flank strip and logo, then buttons, wheel and small keys, so
    // later shapes cover earlier ones.
    const QPainterPath body = bodyPath();
    shade(p, body, QColor(58, 62, 70), QColor(18, 19, 22), QColor(92, 98, 110));
    // Amber light strip along the flanks.
    p.setPen(QPen(QColor(255, 176, 0, 200), 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath strip;
    strip.moveTo(22, 200);
    strip.cubicTo(26, 260, 50, 318, 100, 322);
    strip.cubicTo(150, 318, 174, 260, 178, 200);
    p.drawPath(strip);
    // Logo on the palm rest.
    p.setFont(SkinPainter::font(15, true));
    p.setPen(QColor(255, 176, 0, 210));
    p.drawText(QRectF(40, 262, 120, 24), Qt::AlignCenter, QStringLiteral("TX90R4"));

    const QPainterPath left = leftButtonPath();
    shade(p, left, QColor(70, 75, 84), QColor(34, 36, 41), QColor(110, 116, 128));
    shade(p, mirrored(left), QColor(70, 75, 84), QColor(34, 36, 41), QColor(110, 116, 128));

    // Wheel.
    const QRectF wheel(90, 38, 20, 48);
    QLinearGradient wheelFill(wheel.topLeft(), wheel.bottomLeft());
    wheelFill.setColorAt(0, QColor(30, 30, 32));
    wheelFill.setColorAt(0.5, QColor(90, 94, 100));
    wheelFill.setColorAt(1, QColor(30, 30, 32));
    p.setBrush(wheelFill);
    p.setPen(QPen(QColor(255, 176, 0), 1.4));
    p.drawRoundedRect(wheel, 8, 8);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // Ribs are 5 units apart, from 6 below the wheel's top to 4 above its bottom. With the wheel
    // spanning y 38 to 86, this draws eight lines at 44, 49, … 79.
    for (qreal y = wheel.top() + 6; y < wheel.bottom() - 4; y += 5) {
        p.drawLine(QPointF(wheel.left() + 4, y), QPointF(wheel.right() - 4, y));
    }

    const QColor keyTop(64, 68, 76), keyBottom(30, 32, 36), keyEdge(120, 126, 138);
    // DPI up and down behind the wheel.
    QPainterPath dpiUp, dpiDown, led, hand;
    dpiUp.addRoundedRect(QRectF(91, 96, 18, 14), 3, 3);
    dpiDown.addRoundedRect(QRectF(91, 114, 18, 14), 3, 3);
    shade(p, dpiUp, keyTop, keyBottom, keyEdge);
    shade(p, dpiDown, keyTop, keyBottom, keyEdge);
    // Lighting switch and hand switch on the back of the shell.
    led.addEllipse(QPointF(100, 160), 8, 8);
    hand.addRoundedRect(QRectF(90, 178, 20, 10), 4, 4);
    shade(p, led, QColor(255, 200, 60), QColor(200, 120, 0), QColor(255, 225, 0));
    shade(p, hand, keyTop, keyBottom, keyEdge);
    // Side buttons on the left flank.
    QPainterPath side4, side5;
    side4.addRoundedRect(QRectF(4, 150, 12, 34), 5, 5);
    side5.addRoundedRect(QRectF(6, 190, 12, 34), 5, 5);
    shade(p, side4, keyTop, keyBottom, keyEdge);
    shade(p, side5, keyTop, keyBottom, keyEdge);

    if (numbered) {
        // Badge and leader line per button, in row order.
        struct Callout {
            QPointF target, badge;
        };
        // Each entry pairs a point on the button with the place for its badge. The index plus one
        // is the badge number, the same numbering the button page gives its rows. The two main
        // buttons use one point for both, so they get no leader.
        const std::array<Callout, 9> callouts{{
            {{52, 70}, {52, 70}},      // 1 left
            {{148, 70}, {148, 70}},    // 2 right
            {{100, 52}, {100, -14}},   // 3 wheel
            {{10, 167}, {-22, 150}},   // 4 side forward
            {{12, 207}, {-22, 214}},   // 5 side back
            {{109, 103}, {142, 112}},  // 6 DPI up
            {{91, 121}, {58, 132}},    // 7 DPI down
            {{108, 160}, {142, 164}},  // 8 lighting
            {{100, 188}, {100, 226}},  // 9 hand switch
        }};
        for (size_t i = 0; i < callouts.size(); ++i) {
            const Callout& c = callouts[i];
            // When target and badge differ, a thin leader line and a small amber dot mark the
            // button, and the badge sits at the far end. Otherwise only the badge is drawn,
            // directly on the button.
            if (c.target != c.badge) {
                p.setPen(QPen(QColor(255, 176, 0, 170), 1.2));
                p.drawLine(c.target, c.badge);
                p.setBrush(SkinPainter::kAmber);
                p.setPen(Qt::NoPen);
                p.drawEllipse(c.target, 2.2, 2.2);
            }
            skin.badge(c.badge, static_cast<int>(i + 1), 10);
        }
    }
    p.restore();
}

}  // namespace tx::skingen
