#pragma once

// Drives the button page's assignment menu as a user does: a click on the
// row, then a click on an item, or the pointer resting on an item until its
// sub-menu opens and a click on a sub-item.

#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "platform/MessageReceiver.h"

#include <QApplication>
#include <QTest>

namespace tx::test {

inline controls::CBmpMenu* openRowMenu(config::CQuenzaDlg& window, int row) {
    QTest::mouseClick(window.buttonPage()->row(row), Qt::LeftButton);
    return window.openMenu();
}

// False when the menu or the item is missing.
inline bool pickItem(config::CQuenzaDlg& window, int row, int index) {
    controls::CBmpMenu* menu = openRowMenu(window, row);
    if (!menu || !menu->itemButton(index)) {
        return false;
    }
    QTest::mouseClick(menu->itemButton(index), Qt::LeftButton);
    QApplication::processEvents();
    return true;
}

inline bool pickSubItem(config::CQuenzaDlg& window, int row, int index, int sub) {
    namespace M = controls::msg;
    controls::CBmpMenu* menu = openRowMenu(window, row);
    if (!menu || !menu->itemButton(index)) {
        return false;
    }
    QWidget* item = menu->itemButton(index);
    const QPoint at = item->mapToGlobal(item->rect().center());
    platform::sendMessage(menu, M::WM_MOUSEMOVE, 0, M::makeLong(at.x(), at.y()));
    if (!menu->openSubMenu() || !menu->openSubMenu()->itemButton(sub)) {
        return false;
    }
    QTest::mouseClick(menu->openSubMenu()->itemButton(sub), Qt::LeftButton);
    // The sub-menu tells the menu, which tells the window.
    QApplication::processEvents();
    QApplication::processEvents();
    return true;
}

}  // namespace tx::test
