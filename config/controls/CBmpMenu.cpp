/*
 * Builds an image popup menu and routes the user's picks back to its opener. Callers first set the
 * pictures, position and items, and then call Create. Create lays out one image button per item
 * row, so `buttons_[i]` and `items_[i]` share an index. A button's WM_COMMAND becomes a pick
 * posted to the opener. Mouse moves open and close a single sub-menu, whose picks come back
 * through windowProc and are forwarded with the owning item's id. DestroyWindow tears down the key
 * handling, then the sub-menu, then the buttons, and keeps the items and pictures.
 */
#include "config/controls/CBmpMenu.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/CSubBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/MenuKeys.h"
#include "config/controls/PopupPlacement.h"
#include "config/controls/SkinImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tx::controls {

namespace {

// Slots are filled in the order normal, hover, pressed, disabled. Slot 0 sets the menu's size in
// Create and is the face painted in paintEvent.
void loadFour(QImage (&pictures)[4], const QString& normal, const QString& hover,
              const QString& pressed, const QString& disabled) {
    pictures[0] = SkinImage::loadPath(normal);
    pictures[1] = SkinImage::loadPath(hover);
    pictures[2] = SkinImage::loadPath(pressed);
    pictures[3] = SkinImage::loadPath(disabled);
}

// Keeps at most BmpMenuInfo::kMaxText characters; shorter text passes unchanged.
QString cut(const QString& text) {
    return text.left(BmpMenuInfo::kMaxText);
}

// Each 16-bit word is cast to int16_t, so coordinates left of or above the origin stay negative: a
// low word of 0xFFF6 gives x = -10.
QPoint unpackScreenPoint(int64_t lParam) {
    return QPoint(static_cast<int16_t>(msg::lowWord(lParam)),
                  static_cast<int16_t>(msg::highWord(lParam)));
}

// Global rectangle of a widget, comparable with the screen point that onMouseMove unpacks.
QRect screenRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

}  // namespace

// The menu has no parent widget, so pos() is a screen position. It shows without taking
// activation, and only WM_COMMAND and WM_MOUSEMOVE go through the message map.
CBmpMenu::CBmpMenu() : QWidget(nullptr, PopupPlacement::flags()), MessageReceiver(this) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    messageMap().bind(msg::WM_COMMAND, [this](int64_t, int64_t l) { return onCommand(l); });
    messageMap().bind(msg::WM_MOUSEMOVE, [this](int64_t, int64_t l) { return onMouseMove(l); });
}

// Tears down in DestroyWindow's order, so the key handler goes before the buttons and sub-menu.
CBmpMenu::~CBmpMenu() {
    DestroyWindow();
}

void CBmpMenu::SetMenuImages(const QString& normal, const QString& hover, const QString& pressed,
                             const QString& disabled) {
    loadFour(pictures_, normal, hover, pressed, disabled);
}

void CBmpMenu::SetSubMenuImages(const QString& normal, const QString& hover, const QString& pressed,
                                const QString& disabled) {
    loadFour(subPictures_, normal, hover, pressed, disabled);
}

// The 20th item is accepted and the 21st is refused. Items appended after Create get no button
// until Create runs again.
bool CBmpMenu::AppendItem(const QString& text, int id) {
    if (static_cast<int>(items_.size()) >= kMaxItems) {
        return false;
    }
    BmpMenuInfo item;
    item.text = cut(text);
    item.id = id;
    items_.push_back(std::move(item));
    return true;
}

// `item` is an index into items_, not an id. The first sub-item sets hasSubMenu, after which a
// click on that row posts no pick.
bool CBmpMenu::AppendSubItem(int item, const QString& text, int id) {
    if (item < 0 || item >= static_cast<int>(items_.size())) {
        return false;
    }
    BmpMenuInfo& owner = items_[static_cast<size_t>(item)];
    if (static_cast<int>(owner.subItems.size()) >= kMaxItems) {
        return false;
    }
    BmpMenuInfo sub;
    sub.text = cut(text);
    sub.id = id;
    owner.subItems.push_back(std::move(sub));
    owner.hasSubMenu = true;
    return true;
}

// Example: index 2 in a 60-pixel picture with normal rows gives top 48 and bottom min(72, 60) =
// 60, so the height is 12. A row that starts past the picture gets height 0. Compact rows start
// one pixel lower: index 0 spans 1 to 19.
QRect CBmpMenu::itemRect(int index, int width, int height, bool compact) {
    const int h = compact ? kCompactRowHeight : kRowHeight;
    const int top = index * h + (compact ? 1 : 0);
    const int bottom = std::min((index + 1) * h, height);
    return QRect(0, top, width, std::max(0, bottom - top));
}

// Example: a menu at (1700, 50), 150 wide, on a 1920-wide screen, with a 120-wide sub-menu. x =
// 1850 would end at 1970, so x becomes 1850 - 270 = 1580, ending at the menu's left edge. A
// sub-menu with 4 items is raised by 72 when y + 72 passes the bottom.
QPoint CBmpMenu::subMenuPosition(QPoint menu, int menuWidth, int index, int subWidth, int subCount,
                                 const QRect& screen) {
    int x = menu.x() + menuWidth;
    int y = menu.y() + kRowHeight * index;
    if (x + subWidth > screen.x() + screen.width()) {
        x -= menuWidth + subWidth;
    }
    const int below = kRowHeight * (subCount - 1);
    if (y + below > screen.y() + screen.height()) {
        y -= below;
    }
    return QPoint(x, y);
}

// The menu takes the normal picture's size at position_. Every button gets the same four pictures
// together with its own row rectangle, and a text area as wide as the menu and one row high. keys_
// exists only between here and DestroyWindow.
void CBmpMenu::Create(QWidget* opener) {
    opener_ = opener;
    const int w = pictures_[0].width();
    const int h = pictures_[0].height();
    PopupPlacement::attach(*this, opener, QRect(position_, QSize(w, h)));
    for (size_t i = 0; i < items_.size(); ++i) {
        const QRect row = itemRect(static_cast<int>(i), w, h, compact_);
        auto button = std::make_unique<CBitmapBtn>();
        // The opener's window keeps the keyboard (MenuKeys works the rows).
        button->setFocusPolicy(Qt::NoFocus);
        button->Create(row, this);
        button->SetImages(row.x(), row.y(), row.width(), row.height(), pictures_[0], pictures_[1],
                          pictures_[2], pictures_[3]);
        button->SetText(items_[i].text, 0, 1);
        button->SetTextRectSingleLine(0, 0, w, compact_ ? kCompactRowHeight : kRowHeight);
        button->SetFontSize(fontHeight_);
        buttons_.push_back(std::move(button));
    }
    keys_ = std::make_unique<MenuKeys>(*this);
    show();
}

// Clears the open flags as well, so a later Create starts with no sub-menu marked open.
void CBmpMenu::DestroyWindow() {
    keys_.reset();
    closeSub();
    buttons_.clear();
    for (BmpMenuInfo& item : items_) {
        item.subMenuOpen = false;
    }
    hide();
}

// Null for an out-of-range index, and for every index before Create.
CBitmapBtn* CBmpMenu::itemButton(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size())
               ? buttons_[static_cast<size_t>(index)].get()
               : nullptr;
}

// Example: id 7 in the high word and 0 in the low word matches an item with id 7 and no sub-menu.
// For an item with a sub-menu, the low word must equal one of its sub-item ids. The first plain
// item with a matching id decides the answer.
bool CBmpMenu::offers(int64_t lParam) const {
    const int id = msg::highWord(lParam);
    const int sub = msg::lowWord(lParam);
    for (const BmpMenuInfo& item : items_) {
        if (item.id != id) {
            continue;
        }
        if (!item.hasSubMenu) {
            return sub == 0;
        }
        for (const BmpMenuInfo& subItem : item.subItems) {
            if (subItem.id == sub) {
                return true;
            }
        }
    }
    return false;
}

// lParam is the sending button's address, matched by its index, which is also the item's index.
// Both kMenuPicked forms carry the item index in wParam's high word, and in lParam the item id and
// the sub-item id in the layout that offers reads.
int64_t CBmpMenu::onCommand(int64_t lParam) {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (reinterpret_cast<int64_t>(static_cast<QWidget*>(buttons_[i].get())) != lParam) {
            continue;
        }
        if (!items_[i].hasSubMenu) {
            platform::postMessage(opener_, msg::kMenuPicked, msg::makeLong(0, static_cast<int>(i)),
                                  msg::makeLong(0, items_[i].id));
        }
        return 0;
    }
    return 0;
}

// The sub-menu puts the item index in wParam's high word. An index past the items reports id 0.
// wParam is forwarded unchanged.
int64_t CBmpMenu::windowProc(uint32_t message, int64_t wParam, int64_t lParam) {
    if (message == msg::kSubMenuPicked) {
        // A sub-item: report the owning item's id with the sub-item's id.
        const int item = msg::highWord(wParam);
        const int id =
            item < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(item)].id : 0;
        platform::postMessage(opener_, msg::kMenuPicked, wParam,
                              msg::makeLong(msg::lowWord(lParam), id));
        return 0;
    }
    return MessageReceiver::windowProc(message, wParam, lParam);
}

// Resting on a row whose sub-menu is open changes nothing. Entering any other row closes the open
// sub-menu and opens that row's own sub-menu, if it has one. Leaving the open row closes its
// sub-menu unless the pointer is inside the sub-menu's window.
int64_t CBmpMenu::onMouseMove(int64_t lParam) {
    const QPoint pos = unpackScreenPoint(lParam);
    for (size_t i = 0; i < buttons_.size() && i < items_.size(); ++i) {
        BmpMenuInfo& item = items_[i];
        if (screenRect(buttons_[i].get()).contains(pos)) {
            if (item.subMenuOpen) {
                return 0;
            }
            if (subMenu_) {
                closeSub();
            }
            if (item.hasSubMenu) {
                openSub(static_cast<int>(i));
            }
        } else if (item.subMenuOpen && subMenu_ && !screenRect(subMenu_.get()).contains(pos)) {
            closeSub();
        }
    }
    return 0;
}

// Unlike the pointer path, this reopens the sub-menu even when it is already open.
void CBmpMenu::OpenSubMenu(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()) ||
        !items_[static_cast<size_t>(index)].hasSubMenu) {
        return;
    }
    closeSub();
    openSub(index);
}

// Callers close any open sub-menu first. The four sub-menu pictures are cropped to the normal
// one's size. Without any screen, a 32768-pixel square stands in for the screen, so the sub-menu
// does not flip sides.
void CBmpMenu::openSub(int index) {
    BmpMenuInfo& item = items_[static_cast<size_t>(index)];
    item.subMenuOpen = true;
    subMenu_ = std::make_unique<CSubBmpMenu>(index, item.subItems);
    const int sw = subPictures_[0].width(), sh = subPictures_[0].height();
    subMenu_->SetImages(SkinImage::CropImage(subPictures_[0], 0, 0, sw, sh),
                        SkinImage::CropImage(subPictures_[1], 0, 0, sw, sh),
                        SkinImage::CropImage(subPictures_[2], 0, 0, sw, sh),
                        SkinImage::CropImage(subPictures_[3], 0, 0, sw, sh));
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
    const QPoint at =
        subMenuPosition(pos(), width(), index, sw, static_cast<int>(item.subItems.size()), area);
    subMenu_->SetPosition(at.x(), at.y());
    subMenu_->Create(this);
}

// With nothing open, this only clears the flags.
void CBmpMenu::closeSub() {
    for (BmpMenuInfo& item : items_) {
        item.subMenuOpen = false;
    }
    subMenu_.reset();
}

// The normal picture stretched over the whole menu; the row buttons are child widgets drawn above
// it.
void CBmpMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!pictures_[0].isNull()) {
        painter.drawImage(rect(), pictures_[0]);
    }
}

}  // namespace tx::controls
