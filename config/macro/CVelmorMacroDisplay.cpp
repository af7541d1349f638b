/*
 * Paints a key-sequence string one character at a time on white. "^" and "|" are replaced by the
 * pressed and released marks shared with CListBoxEx, and a new line starts when the next glyph
 * would reach the right edge. SetText and SetHighlight only store state and schedule a repaint.
 */
#include "config/macro/CVelmorMacroDisplay.h"

#include "config/macro/CListBoxEx.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace tx::macro {

namespace {

constexpr int kLeft = 2;
constexpr int kMarkTop = 2;
const QColor kHighlight(0, 120, 215);

}  // namespace

CVelmorMacroDisplay::CVelmorMacroDisplay(QWidget* parent)
    : controls::CVelmorCustomControl(parent),
      down_(CListBoxEx::markImage(CListBoxEx::kPressed)),
      up_(CListBoxEx::markImage(CListBoxEx::kReleased)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

void CVelmorMacroDisplay::SetText(const QString& text) {
    text_ = text;
    update();
}

void CVelmorMacroDisplay::SetHighlight(bool on) {
    if (highlight_ != on) {
        highlight_ = on;
        update();
    }
}

void CVelmorMacroDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics metrics(font());
    // A line is as tall as the taller of a text line and a mark, plus a 2-pixel gap.
    const int lineHeight = std::max(metrics.height(), down_.height()) + 2;
    p.setPen(highlight_ ? QColor(Qt::white) : QColor(Qt::black));
    int x = kLeft;
    int y = 0;
    for (const QChar c : text_) {
        const QImage* picture = c == QLatin1Char('^')   ? &down_
                                : c == QLatin1Char('|') ? &up_
                                                        : nullptr;
        const int w = picture ? picture->width() : metrics.horizontalAdvance(c);
        // No wrap at the start of a line, so a glyph wider than the control stays on the current
        // line rather than leaving an empty line above it.
        if (x + w >= width() && x > kLeft) {
            x = kLeft;
            y += lineHeight;
        }
        if (picture) {
            p.drawImage(x, y + kMarkTop, *picture);
        } else {
            // Only text characters get the highlight fill; marks keep their own white background.
            if (highlight_) {
                p.fillRect(x, y, w, metrics.height(), kHighlight);
            }
            p.drawText(QRect(x, y, w, metrics.height()), Qt::AlignLeft | Qt::AlignTop, QString(c));
        }
        x += w;
    }
}

}  // namespace tx::macro
