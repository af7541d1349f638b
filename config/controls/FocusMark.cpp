/*
 * Decides from a focus event's reason whether a skinned control shows its focus mark, paints the
 * mark as a dotted frame, and names controls that lack an accessible name.
 */
#include "config/controls/FocusMark.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace tx::controls {

// The skin's pressed-caption yellow: it reads on every face of the skin.
const QColor FocusMark::kColour(255, 255, 0);

bool FocusMark::afterFocusIn(bool shown, QFocusEvent& event) {
    switch (event.reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
            // Window activation and popups leave the mark as it was.
            return shown;
        case Qt::MouseFocusReason:
            return false;
        default:
            return true;
    }
}

bool FocusMark::afterFocusOut(bool shown, QFocusEvent& event) {
    const Qt::FocusReason reason = event.reason();
    // Any other loss of focus clears the mark.
    return (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) && shown;
}

void FocusMark::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    QPen pen(kColour);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the right and bottom, so the uneven
    // inset puts the frame one pixel inside on every side.
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.restore();
}

void FocusMark::nameFrom(QWidget& control, const QString& caption) {
    if (!control.accessibleName().isEmpty()) {
        return;
    }
    // The caption is used first, then the tooltip; simplified() collapses whitespace, so a caption
    // of only spaces counts as empty.
    QString name = caption.simplified();
    if (name.isEmpty()) {
        name = control.toolTip().simplified();
    }
    if (!name.isEmpty()) {
        control.setAccessibleName(name);
    }
}

}  // namespace tx::controls
