#pragma once

#include "config/controls/SkinLayout.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace tx::skingen {

using controls::layout::Rect;

// The product's one dark theme: a QPainter on a face image with the
// primitives every window is drawn from (plates under controls, panels that
// group a page's controls, grooves, fields, headings).
class SkinPainter {
public:
    static const QColor kAmber;   // accents
    static const QColor kYellow;  // highlighted text
    static const QColor kText;    // headings on panels
    static const QColor kMuted;   // secondary text
    static const QString kFontFace;

    explicit SkinPainter(QImage& image);

    QPainter& painter() { return painter_; }

    void background(const QRect& area);
    void panel(const Rect& rect, const QString& title = {});
    void plate(const Rect& rect, bool lit = false);
    void titlePlate(const Rect& rect);
    void groove(const Rect& rect, bool filled);
    void field(const Rect& rect, bool white = false);
    void listBox(const Rect& rect);
    void windowGlyph(const Rect& rect, bool close, bool hover);
    void heading(int x, int y, const QString& text, int pixelSize = 11,
                 const QColor& colour = kAmber);
    void text(const QRect& rect, const QString& text, int pixelSize, const QColor& colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false);
    void badge(QPointF centre, int number, qreal radius = 9);
    enum class Dir { Up, Down, Right };
    void arrow(const Rect& rect, Dir dir);
    void brandMark(int x, int y, int pixelSize);

    static QFont font(int pixelSize, bool bold = false);
    static QRectF toRectF(const Rect& rect) {
        return QRectF(rect.left, rect.top, rect.width(), rect.height());
    }

private:
    QPainter painter_;
};

}  // namespace tx::skingen
