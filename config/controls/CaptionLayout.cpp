/*
 * Fits caption text into a rectangle. wrapped breaks the text with QTextLayout at the rectangle's
 * width and trims each line. It ends the last line that fits with an ellipsis when more text
 * remains, then stacks the lines centred vertically. singleLine turns line breaks into spaces and
 * fits the text on one line; both share the ellipsis and stacking helpers.
 */
#include "config/controls/CaptionLayout.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>

namespace tx::controls {

namespace {

// The text as it starts, cut where needed so that it and an ellipsis fit.
QString withEllipsis(QString text, const QFontMetrics& metrics, int width) {
    const QString dots(CaptionLayout::kEllipsis);
    // Cuts one character at a time until the text plus the ellipsis fits; a width too small even
    // for the ellipsis leaves the ellipsis alone.
    while (!text.isEmpty() && metrics.horizontalAdvance(text + dots) > width) {
        text.chop(1);
    }
    // Trailing spaces are dropped so the ellipsis follows the last word directly, e.g. "Left "
    // becomes "Left…".
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text + dots;
}

QString fitted(const QString& text, const QFontMetrics& metrics, int width) {
    return metrics.horizontalAdvance(text) > width ? withEllipsis(text, metrics, width) : text;
}

std::vector<CaptionLine> stacked(const std::vector<QString>& texts, const QFontMetrics& metrics,
                                 const QRect& rect) {
    const int lineHeight = metrics.lineSpacing();
    const int total = static_cast<int>(texts.size()) * lineHeight;
    // Integer halving centres the block. Example: height 40, line spacing 16 and 2 lines give
    // total 32, so the first line starts 4 pixels down; a block taller than the rectangle starts
    // above it.
    int top = rect.top() + (rect.height() - total) / 2;
    std::vector<CaptionLine> lines;
    for (const QString& text : texts) {
        lines.push_back({text, QRect(rect.left(), top, rect.width(), lineHeight)});
        top += lineHeight;
    }
    return lines;
}

}  // namespace

std::vector<CaptionLine> CaptionLayout::wrapped(const QString& caption, const QFont& font,
                                                const QRect& rect) {
    QString flow = caption;
    flow.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // QTextLayout breaks a line at QChar::LineSeparator but not at a plain '\n'.
    flow.replace(QChar('\n'), QChar::LineSeparator);
    const QFontMetrics metrics(font);
    const int width = std::max(0, rect.width());
    // At least one line, even in a rectangle shorter than a line; a height of 40 with spacing 16
    // gives room for 2.
    const int room = std::max(1, rect.height() / metrics.lineSpacing());

    QTextLayout layout(flow, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<QString> texts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString text = flow.mid(line.textStart(), line.textLength());
        // The separator lies inside the line's text range; it is removed so it is neither measured
        // nor drawn.
        text.remove(QChar::LineSeparator);
        while (!text.isEmpty() && text.back().isSpace()) {
            text.chop(1);  // the space a line was broken at
        }
        // more is true when text follows this line; on the last line that fits, this line ends
        // with an ellipsis even if it would fit, and layout stops.
        const bool more = line.textStart() + line.textLength() < flow.size();
        if (static_cast<int>(texts.size()) == room - 1 && more) {
            texts.push_back(withEllipsis(text, metrics, width));
            break;
        }
        // A single word wider than the rectangle can still overflow a wrapped line; fitted
        // shortens it.
        texts.push_back(fitted(text, metrics, width));
    }
    layout.endLayout();
    return stacked(texts, metrics, rect);
}

CaptionLine CaptionLayout::singleLine(const QString& caption, const QFont& font,
                                      const QRect& rect) {
    QString text = caption;
    // "\r\n" becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QChar('\n'), QChar(' '));
    const QFontMetrics metrics(font);
    return stacked({fitted(text, metrics, std::max(0, rect.width()))}, metrics, rect).front();
}

}  // namespace tx::controls
