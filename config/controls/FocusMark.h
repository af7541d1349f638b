#pragma once

#include <QColor>
#include <QRect>

class QFocusEvent;
class QPainter;
class QWidget;

namespace tx::controls {

// The mark a skinned control paints around itself while it has the
// keyboard's focus: the controls draw their whole face from pictures, so
// the style's own focus frame never shows. A control reached by the
// pointer shows no mark (its hover picture says enough); one reached by
// Tab, by a shortcut or by the program does.
class FocusMark {
public:
    static const QColor kColour;

    // Whether the mark shows after the control gained or lost the focus,
    // given whether it showed before: a window that loses and regains
    // activation (a menu or dialog of its own came and went) keeps its mark.
    static bool afterFocusIn(bool shown, QFocusEvent& event);
    static bool afterFocusOut(bool shown, QFocusEvent& event);
    // A dotted frame just inside the rectangle.
    static void paint(QPainter& painter, const QRect& rect);
    // The accessible name a control without caption takes: its tooltip,
    // else the given fallback. Never overwrites a name already set.
    static void nameFrom(QWidget& control, const QString& caption);
};

}  // namespace tx::controls
