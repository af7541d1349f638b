/*
 * Shows an image menu item's sub-menu as a popup with one CBitmapBtn row per item, each row
 * showing its own band of the four sub-menu pictures. SetImages and SetPosition must come before
 * Create, which takes the width from the normal picture and places the popup at position_. When a
 * row's button sends WM_COMMAND, the row index and the owner item are posted to the parent as
 * kSubMenuPicked.
 */
#include "config/controls/CSubBmpMenu.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/PopupPlacement.h"

#include <QPainter>

namespace tx::controls {

CSubBmpMenu::CSubBmpMenu(int ownerItem, const std::vector<BmpMenuInfo>& items)
    : QWidget(nullptr, PopupPlacement::flags()),
      MessageReceiver(this),
      ownerItem_(ownerItem),
      items_(items) {
    // Showing without activation leaves the opener's window active while the popup is open.
    setAttribute(Qt::WA_ShowWithoutActivating);
    messageMap().bind(msg::WM_COMMAND, [this](int64_t, int64_t l) { return onCommand(l); });
}

CSubBmpMenu::~CSubBmpMenu() = default;

void CSubBmpMenu::SetImages(const QImage& normal, const QImage& hover, const QImage& pressed,
                            const QImage& disabled) {
    pictures_[0] = normal;
    pictures_[1] = hover;
    pictures_[2] = pressed;
    pictures_[3] = disabled;
}

void CSubBmpMenu::Create(QWidget* menu) {
    const int w = pictures_[0].width();
    const int n = static_cast<int>(items_.size());
    // The height is one row per item plus one pixel: three items give 3 * 24 + 1 = 73.
    PopupPlacement::attach(*this, menu, QRect(position_, QSize(w, n * kRowHeight + 1)));
    for (int i = 0; i < n; ++i) {
        auto button = std::make_unique<CBitmapBtn>();
        // The opener's window keeps the keyboard (MenuKeys works the rows).
        button->setFocusPolicy(Qt::NoFocus);
        const QRect row(0, kRowHeight * i, w, kRowHeight);
        button->Create(row, this);
        // Each button is cut at its row's rectangle, so row i shows the band of the pictures
        // starting at y = 24 * i.
        button->SetImages(row.x(), row.y(), row.width(), row.height(), pictures_[0], pictures_[1],
                          pictures_[2], pictures_[3]);
        button->SetText(items_[static_cast<size_t>(i)].text, 0, 1);
        button->SetTextRectSingleLine(0, 0, w, kRowHeight);
        buttons_.push_back(std::move(button));
    }
    show();
}

CBitmapBtn* CSubBmpMenu::itemButton(int index) const {
    return index >= 0 && index < itemCount() ? buttons_[static_cast<size_t>(index)].get() : nullptr;
}

int64_t CSubBmpMenu::onCommand(int64_t lParam) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Buttons are matched by their QWidget pointer, the form lParam carries. An lParam that
        // matches no button posts nothing.
        if (reinterpret_cast<int64_t>(static_cast<QWidget*>(buttons_[i].get())) == lParam) {
            // The first argument packs the row index and the owner item with makeLong; the second
            // carries only the low 16 bits of the item's id.
            platform::postMessage(parentWidget(), msg::kSubMenuPicked,
                                  msg::makeLong(static_cast<int>(i), ownerItem_),
                                  items_[i].id & 0xFFFF);
            break;
        }
    }
    return 0;
}

void CSubBmpMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!pictures_[0].isNull()) {
        // The normal picture is stretched across the whole popup as the backdrop behind the rows.
        painter.drawImage(rect(), pictures_[0]);
    }
}

}  // namespace tx::controls
