#pragma once

// Drives an event list or a macro name list as a user does: the pointer on
// an item's row, a click, a double click.

#include "config/macro/CListBoxEx.h"

#include <QTest>

namespace tx::test {

// The centre of an item's row where the list takes pointer input.
inline QPoint itemPoint(const macro::CListBoxEx& list, int index) {
    return list.viewport()->mapFrom(&list, list.GetItemRect(index).center());
}

inline void clickItem(macro::CListBoxEx& list, int index, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list.viewport(), button, {}, itemPoint(list, index));
}

inline void doubleClickItem(macro::CListBoxEx& list, int index) {
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, itemPoint(list, index));
}

}  // namespace tx::test
