/*
 * Places the control on the given parent, reparenting it only when needed, then sizes and shows
 * it; a null parent changes nothing.
 */
#include "config/controls/CVelmorCustomControl.h"

namespace tx::controls {

bool CVelmorCustomControl::Create(const QRect& rect, QWidget* parent) {
    if (!parent) {
        return false;
    }
    if (parent != parentWidget()) {
        setParent(parent);
    }
    setGeometry(rect);
    show();
    return true;
}

}  // namespace tx::controls
