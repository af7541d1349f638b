/*
 * Puts an already constructed control into a parent at a given rectangle and shows it; it fails
 * only when the parent is null.
 */
#include "config/skin/CVelmorCustomControl.h"

namespace tx::skin {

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

}  // namespace tx::skin
