/*
 * Drives an open image menu from the keyboard through an application-wide event filter. The filter
 * takes key presses in the opener's window, the menu and its open sub-menu. handleKey turns them
 * into highlight moves, sub-menu opening and closing, and picks. A pick is sent as WM_COMMAND
 * carrying the item button's pointer. row_ and subRow_ track the highlight, and subRow_ >= 0 sends
 * the arrow keys to the sub-menu. The filter is installed for this object's whole life, and it
 * reaches the menu through a reference.
 */
#include "config/controls/MenuKeys.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "platform/MessageReceiver.h"

#include <QApplication>
#include <QKeyEvent>

namespace tx::controls {

namespace {

int64_t controlParam(QWidget* control) {
    // The control's pointer travels as the WM_COMMAND lParam.
    return reinterpret_cast<int64_t>(control);
}

int step(int row, int count, int by) {
    if (count <= 0) {
        return -1;
    }
    // Wraps around; from no row, Down starts at the first and Up at the last. Example: count 3,
    // row 2, by 1 gives (2+1+3)%3 = 0; row 0, by -1 gives 2. No rows gives -1.
    return row < 0 ? (by > 0 ? 0 : count - 1) : (row + by + count) % count;
}

}  // namespace

MenuKeys::MenuKeys(CBmpMenu& menu) : menu_(menu) {
    qApp->installEventFilter(this);
}

MenuKeys::~MenuKeys() {
    qApp->removeEventFilter(this);
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on widgets are considered; everything else passes through untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    QWidget* opener = menu_.opener();
    auto* widget = static_cast<QWidget*>(watched);
    // Only the keys of the window the menu belongs to. A key taken here
    // goes no further; one left alone may come by again on its way to the
    // parents, and is left alone again.
    const QWidget* window = widget->window();
    // Without an opener no key is taken.
    const bool ours =
        opener && (window == opener->window() || window == &menu_ || window == menu_.openSubMenu());
    if (!ours) {
        return false;
    }
    // A true result consumes the key.
    return handleKey(static_cast<QKeyEvent*>(event)->key());
}

int MenuKeys::rows() const {
    return static_cast<int>(menu_.items().size());
}

int MenuKeys::subRows() const {
    return menu_.openSubMenu() ? menu_.openSubMenu()->itemCount() : 0;
}

bool MenuKeys::handleKey(int key) {
    // The sub-menu gets the arrow keys only while one of its rows is highlighted and it is still
    // open.
    const bool inSub = subRow_ >= 0 && menu_.openSubMenu();
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int by = key == Qt::Key_Down ? 1 : -1;
            if (inSub) {
                highlight(row_, step(subRow_, subRows(), by));
            } else {
                // Moving in the main menu clears any sub-menu highlight.
                highlight(step(row_, rows(), by), -1);
            }
            return true;
        }
        case Qt::Key_Right:
            openSub();
            return true;
        case Qt::Key_Left:
            closeSub();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            pick();
            return true;
        case Qt::Key_Escape:
            if (inSub) {
                closeSub();
            } else if (QWidget* opener = menu_.opener()) {
                // Posted rather than sent, so the opener closes the menu after this key has been
                // handled, not during it.
                platform::postMessage(opener, msg::kMenuDismissed, 0, 0);
            }
            return true;
        default:
            // Keys a menu does not use go on to the window.
            return false;
    }
}

void MenuKeys::highlight(int row, int subRow) {
    // Every row is updated, so at most the one given row stays highlighted.
    for (int i = 0; i < rows(); ++i) {
        if (CBitmapBtn* button = menu_.itemButton(i)) {
            button->SetHighlight(i == row);
        }
    }
    if (CSubBmpMenu* sub = menu_.openSubMenu()) {
        for (int i = 0; i < sub->itemCount(); ++i) {
            sub->itemButton(i)->SetHighlight(i == subRow);
        }
    }
    row_ = row;
    subRow_ = subRow;
}

void MenuKeys::openSub() {
    // Right does nothing without a highlighted row or on a row without a sub-menu.
    if (row_ < 0 || row_ >= rows() || !menu_.items()[static_cast<size_t>(row_)].hasSubMenu) {
        return;
    }
    menu_.OpenSubMenu(row_);
    // The sub-menu's first row is highlighted on opening, so the next Up, Down or Enter acts
    // inside it.
    highlight(row_, subRows() > 0 ? 0 : -1);
}

void MenuKeys::closeSub() {
    if (menu_.openSubMenu()) {
        menu_.CloseSubMenu();
    }
    // The main row stays highlighted and the keys return to the main menu.
    highlight(row_, -1);
}

void MenuKeys::pick() {
    if (subRow_ >= 0 && menu_.openSubMenu()) {
        CSubBmpMenu* sub = menu_.openSubMenu();
        // The sub-menu receives the command for its highlighted button.
        platform::sendMessage(sub, msg::WM_COMMAND, 0, controlParam(sub->itemButton(subRow_)));
        return;
    }
    if (row_ < 0 || row_ >= rows()) {
        return;
    }
    // Enter or Space on a row with a sub-menu opens it instead of picking.
    if (menu_.items()[static_cast<size_t>(row_)].hasSubMenu) {
        openSub();
        return;
    }
    platform::sendMessage(&menu_, msg::WM_COMMAND, 0, controlParam(menu_.itemButton(row_)));
}

}  // namespace tx::controls
