#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

namespace tx::controls {

// One line of a laid-out caption: the text drawn and the rectangle it is
// drawn in (full text-rectangle width, one line high).
struct CaptionLine {
    QString text;
    QRect rect;
};

// Lays a caption out in a text rectangle. Text that does not fit ends with
// an ellipsis instead of being cut off silently: a line wider than the
// rectangle is shortened, and when the wrapped lines are more than the
// rectangle holds, the last line that fits ends with one. The lines are
// centred vertically in the rectangle; text may still reach past it
// (drawing does not clip), as a single line taller than the rectangle does.
class CaptionLayout {
public:
    static constexpr QChar kEllipsis{0x2026};

    // Word-wrapped at spaces; "\r\n" and "\n" start a new line.
    static std::vector<CaptionLine> wrapped(const QString& caption, const QFont& font,
                                            const QRect& rect);
    // On one line; line breaks read as spaces.
    static CaptionLine singleLine(const QString& caption, const QFont& font, const QRect& rect);
};

}  // namespace tx::controls
