/*
 * Draws one line of text over its parent dialog and lets mouse events pass through; a text change
 * first asks the parent to repaint the label's area, so the old text is cleared.
 */
#include "config/controls/CStaticTrans.h"

#include "config/controls/SkinGlobals.h"

#include <QPainter>

namespace tx::controls {

CStaticTrans::CStaticTrans(const QString& text, unsigned style, const QRect& rect, QWidget* parent)
    : QWidget(parent), text_(text), centred_((style & 0x3) == 0x1) {
    // A static without notify style lets clicks through to the dialog (so
    // the face can still be dragged there).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(rect);
    show();
}

void CStaticTrans::setText(const QString& text) {
    // Setting the same text returns without any repaint.
    if (text == text_) {
        return;
    }
    if (QWidget* parent = parentWidget()) {
        parent->update(geometry());
    }
    text_ = text;
    update();
}

void CStaticTrans::setBackColour(int bgr) {
    backColour_ = bgr;
    update();
}

void CStaticTrans::setTextColour(const QColor& colour) {
    textColour_ = colour;
    update();
}

void CStaticTrans::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (backColour_ != -1) {
        // backColour_ packs blue, green and red with red in the low byte, so 0x0000FF fills pure
        // red; -1 skips the fill.
        painter.fillRect(rect(), QColor(backColour_ & 0xFF, (backColour_ >> 8) & 0xFF,
                                        (backColour_ >> 16) & 0xFF));
    }
    // Height, weight and italic come from fixed fields: 15, 400 and not italic.
    QFont font = SkinGlobals::interfaceFont(fontHeight_, static_cast<QFont::Weight>(fontWeight_));
    font.setItalic(italic_);
    painter.setFont(font);
    painter.setPen(textColour_);
    const Qt::Alignment align = (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.drawText(rect(), static_cast<int>(align) | Qt::TextSingleLine, text_);
}

}  // namespace tx::controls
