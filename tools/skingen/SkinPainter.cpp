/*
 * Implements the dark theme's drawing primitives on one QPainter that stays bound to the face
 * image for the whole life of a SkinPainter. Each primitive sets the pen, brush and font it needs
 * before drawing, so callers can use them in any order. Only background saves and restores painter
 * state; the others leave their pen, brush and font set, and a caller that draws directly through
 * painter() inherits them. Layout Rects become QRectF through toRectF, and accents come from the
 * shared amber and yellow constants.
 */
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace tx::skingen {

const QColor SkinPainter::kAmber(255, 176, 0);
const QColor SkinPainter::kYellow(255, 225, 0);
const QColor SkinPainter::kText(226, 229, 235);
const QColor SkinPainter::kMuted(128, 134, 145);
// The face font() asks for; when it is not installed, Qt's font matching picks a substitute, so
// text size stays fixed but glyph shapes may differ.
const QString SkinPainter::kFontFace = QStringLiteral("DejaVu Sans");

// Painting starts on the image at once and ends only when this object is destroyed, so the image
// must outlive the SkinPainter.
SkinPainter::SkinPainter(QImage& image) : painter_(&image) {
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

// Sizes are in pixels, not points, so text is the same size in the generated images whatever the
// screen's DPI; full hinting snaps glyphs to the pixel grid.
QFont SkinPainter::font(int pixelSize, bool bold) {
    QFont f(kFontFace);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void SkinPainter::background(const QRect& area) {
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0, QColor(24, 26, 31));
    fill.setColorAt(1, QColor(10, 11, 13));
    painter_.fillRect(area, fill);
    // A faint diagonal weave gives the surface some material.
    painter_.save();
    painter_.setClipRect(area);
    painter_.setPen(QPen(QColor(255, 255, 255, 6), 1));
    // Each weave line rises one pixel right per pixel up, from (x, bottom) to (x + height, top).
    // Starting at left - height lets lines that begin left of the area still cross its lower-left
    // part. For an area 100 high at left 0, the first line runs from (-100, bottom) to (0, top),
    // and later ones follow every 6 pixels; the clip cuts off what falls outside.
    for (int x = area.left() - area.height(); x < area.right(); x += 6) {
        painter_.drawLine(x, area.bottom(), x + area.height(), area.top());
    }
    painter_.restore();
}

void SkinPainter::panel(const Rect& rect, const QString& title) {
    // The half-pixel inset puts the one-pixel border on pixel centres, so antialiasing draws it
    // crisp instead of smearing it over two pixels.
    const QRectF r = toRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    // Alpha 235 lets the background weave show faintly through the panel.
    fill.setColorAt(0, QColor(31, 34, 40, 235));
    fill.setColorAt(1, QColor(20, 22, 26, 235));
    painter_.setPen(QPen(QColor(52, 57, 66), 1));
    painter_.setBrush(fill);
    painter_.drawRoundedRect(r, 8, 8);
    // Amber corner accent along the top edge.
    QLinearGradient accent(r.topLeft(), r.topLeft() + QPointF(120, 0));
    accent.setColorAt(0, kAmber);
    accent.setColorAt(1, QColor(255, 176, 0, 0));
    painter_.setPen(QPen(QBrush(accent), 2));
    // The accent starts 8 pixels in, past the rounded corner of radius 8, and fades to transparent
    // over the 120-pixel gradient.
    painter_.drawLine(QPointF(r.left() + 8, r.top() + 1), QPointF(r.left() + 128, r.top() + 1));
    if (!title.isEmpty()) {
        // The title is placed from the unadjusted rect, 14 pixels in and 8 down.
        heading(rect.left + 14, rect.top + 8, title);
    }
}

void SkinPainter::plate(const Rect& rect, bool lit) {
    const QRectF r = toRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    if (lit) {
        fill.setColorAt(0, QColor(78, 58, 8));
        fill.setColorAt(1, QColor(46, 34, 4));
        painter_.setPen(QPen(kAmber, 1));
    } else {
        fill.setColorAt(0, QColor(48, 52, 60));
        fill.setColorAt(1, QColor(30, 33, 38));
        painter_.setPen(QPen(QColor(66, 72, 82), 1));
    }
    painter_.setBrush(fill);
    // The corner radius is at most 4 and at most a third of the height: a plate 9 pixels high gets
    // radius 3, so the corners never eat the straight sides.
    const qreal radius = std::min<qreal>(4, r.height() / 3);
    painter_.drawRoundedRect(r, radius, radius);
    // The highlight line sits 1.5 pixels below the top and is inset by the radius at both ends, so
    // it stays inside the rounded corners.
    painter_.setPen(QPen(lit ? QColor(255, 210, 80, 90) : QColor(255, 255, 255, 22), 1));
    painter_.drawLine(QPointF(r.left() + radius, r.top() + 1.5),
                      QPointF(r.right() - radius, r.top() + 1.5));
}

void SkinPainter::titlePlate(const Rect& rect) {
    const QRectF r = toRectF(rect);
    // Horizontal gradients that are transparent at both ends and strongest in the middle. The
    // amber line is drawn one pixel above the bottom, so its 2-pixel pen stays inside the rect.
    QLinearGradient fill(r.topLeft(), r.topRight());
    fill.setColorAt(0, QColor(255, 176, 0, 0));
    fill.setColorAt(0.5, QColor(255, 176, 0, 46));
    fill.setColorAt(1, QColor(255, 176, 0, 0));
    painter_.fillRect(r, fill);
    QLinearGradient line(r.topLeft(), r.topRight());
    line.setColorAt(0, QColor(255, 176, 0, 0));
    line.setColorAt(0.5, kAmber);
    line.setColorAt(1, QColor(255, 176, 0, 0));
    painter_.setPen(QPen(QBrush(line), 2));
    painter_.drawLine(QPointF(r.left(), r.bottom() - 1), QPointF(r.right(), r.bottom() - 1));
}

void SkinPainter::groove(const Rect& rect, bool filled) {
    const QRectF r = toRectF(rect);
    const qreal h = 6;
    // The bar is 6 pixels high, centred vertically in the rect and inset 1 pixel at each side. A
    // filled groove gets an orange-to-yellow fill one pixel inside the bar's border.
    const QRectF bar(r.left() + 1, r.center().y() - h / 2, r.width() - 2, h);
    painter_.setPen(QPen(QColor(58, 63, 72), 1));
    painter_.setBrush(QColor(8, 9, 11));
    painter_.drawRoundedRect(bar, 3, 3);
    if (filled) {
        QLinearGradient fill(bar.topLeft(), bar.topRight());
        fill.setColorAt(0, QColor(255, 140, 0));
        fill.setColorAt(1, kYellow);
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(fill);
        painter_.drawRoundedRect(bar.adjusted(1, 1, -1, -1), 2, 2);
    }
    // Tick marks under the groove.
    painter_.setPen(QPen(QColor(70, 75, 84), 1));
    // The loop draws 11 ticks (i = 0 through 10), spread evenly over the bar width minus 2 pixels
    // at each end. A bar 104 wide gets a tick every 10 pixels from left + 2. Each tick runs from 2
    // pixels under the bar to the rect's bottom.
    for (int i = 0; i <= 10; ++i) {
        const qreal x = bar.left() + 2 + (bar.width() - 4) * i / 10.0;
        painter_.drawLine(QPointF(x, bar.bottom() + 2), QPointF(x, r.bottom() - 0.5));
    }
}

void SkinPainter::field(const Rect& rect, bool white) {
    // The field grows 1.5 pixels on each side, so its border lies outside the rect and the rect
    // itself is left whole for what is drawn over it.
    const QRectF r = toRectF(rect).adjusted(-1.5, -1.5, 1.5, 1.5);
    painter_.setPen(QPen(QColor(72, 78, 88), 1));
    painter_.setBrush(white ? QColor(255, 255, 255) : QColor(0, 0, 0));
    painter_.drawRoundedRect(r, 2, 2);
}

void SkinPainter::listBox(const Rect& rect) {
    // The list box grows 2.5 pixels on each side, which gives a wider margin than a field around
    // the rect.
    const QRectF r = toRectF(rect).adjusted(-2.5, -2.5, 2.5, 2.5);
    painter_.setPen(QPen(QColor(62, 67, 76), 1));
    painter_.setBrush(QColor(0, 0, 0));
    painter_.drawRoundedRect(r, 4, 4);
}

void SkinPainter::windowGlyph(const Rect& rect, bool close, bool hover) {
    const QRectF r = toRectF(rect);
    const QPointF c = r.center();
    if (hover) {
        painter_.setPen(Qt::NoPen);
        // Both the glow and the ring use the rect's width for their radii, so a non-square rect
        // still gives a circle, sized by its width. The glow reaches 2 pixels beyond it.
        QRadialGradient glow(c, r.width() / 2 + 2);
        glow.setColorAt(0, QColor(255, 176, 0, 110));
        glow.setColorAt(1, QColor(255, 176, 0, 0));
        painter_.setBrush(glow);
        painter_.drawEllipse(c, r.width() / 2 + 2, r.width() / 2 + 2);
    }
    painter_.setPen(QPen(hover ? kYellow : QColor(150, 156, 166), 2, Qt::SolidLine, Qt::RoundCap));
    painter_.setBrush(Qt::NoBrush);
    // The ring radius is width/2 - 1.5, so the 2-pixel pen stays inside the rect. Inside it, close
    // draws an X with arms 4.5 pixels long; otherwise a single horizontal dash is drawn.
    painter_.drawEllipse(c, r.width() / 2 - 1.5, r.width() / 2 - 1.5);
    const qreal s = 4.5;
    if (close) {
        painter_.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        painter_.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    } else {
        painter_.drawLine(c + QPointF(-s, 0), c + QPointF(s, 0));
    }
}

void SkinPainter::heading(int x, int y, const QString& text, int pixelSize, const QColor& colour) {
    QFont f = font(pixelSize, true);
    // Upper case and 1.5-pixel letter spacing come from the font, not the string, so callers can
    // pass text in any case.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    f.setCapitalization(QFont::AllUppercase);
    painter_.setFont(f);
    painter_.setPen(colour);
    // The text box is 400 pixels wide and pixelSize + 6 high, starting at (x, y), with the text
    // centred vertically in it.
    painter_.drawText(QRect(x, y, 400, pixelSize + 6), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void SkinPainter::text(const QRect& rect, const QString& text, int pixelSize, const QColor& colour,
                       int flags, bool bold) {
    painter_.setFont(font(pixelSize, bold));
    painter_.setPen(colour);
    painter_.drawText(rect, flags, text);
}

void SkinPainter::badge(QPointF centre, int number, qreal radius) {
    painter_.setPen(QPen(QColor(20, 14, 0), 1));
    // The gradient's centre is moved up-left by a third of the radius, so the badge looks lit from
    // the upper left.
    QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    fill.setColorAt(0, kYellow);
    fill.setColorAt(1, QColor(230, 140, 0));
    painter_.setBrush(fill);
    painter_.drawEllipse(centre, radius, radius);
    // The number's pixel size is 1.2 times the radius, truncated: the default radius 9 gives 10
    // pixels.
    painter_.setFont(font(static_cast<int>(radius * 1.2), true));
    painter_.setPen(QColor(16, 12, 0));
    painter_.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                      Qt::AlignCenter, QString::number(number));
}

void SkinPainter::arrow(const Rect& rect, Dir dir) {
    // The triangle fills the rect inset by one pixel: Up points to the top centre, Down to the
    // bottom centre, Right to the right middle.
    const QRectF r = toRectF(rect).adjusted(1, 1, -1, -1);
    QPainterPath path;
    switch (dir) {
        case Dir::Up:
            path.moveTo(r.center().x(), r.top());
            path.lineTo(r.bottomRight());
            path.lineTo(r.bottomLeft());
            break;
        case Dir::Down:
            path.moveTo(r.topLeft());
            path.lineTo(r.topRight());
            path.lineTo(r.center().x(), r.bottom());
            break;
        case Dir::Right:
            path.moveTo(r.topLeft());
            path.lineTo(r.right(), r.center().y());
            path.lineTo(r.bottomLeft());
            break;
    }
    path.closeSubpath();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(kAmber);
    painter_.drawPath(path);
}

void SkinPainter::brandMark(int x, int y, int pixelSize) {
    QFont f = font(pixelSize, true);
    f.setItalic(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    painter_.setFont(f);
    QLinearGradient fill(QPointF(x, y), QPointF(x, y + pixelSize));
    fill.setColorAt(0, kYellow);
    fill.setColorAt(1, QColor(255, 140, 0));
    painter_.setPen(QPen(QBrush(fill), 1));
    // drawText at a point places the baseline there, so y + pixelSize puts the text's top near y,
    // inside the vertical gradient that runs from y to y + pixelSize. The pen's gradient brush
    // gives the glyphs their colour.
    painter_.drawText(QPoint(x, y + pixelSize), QStringLiteral("TX90R4"));
}

}  // namespace tx::skingen
