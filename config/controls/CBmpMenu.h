#pragma once

#include "config/controls/BmpMenuInfo.h"
#include "platform/MessageReceiver.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

namespace tx::controls {

class CBitmapBtn;
class CSubBmpMenu;
class MenuKeys;

// An image menu: a modeless popup whose face is a picture of the whole menu
// and whose items are image buttons, one per row. An item may carry a
// sub-menu that opens beside it while the pointer rests on it. A pick is
// posted to the opener as 0x501; the opener closes the menu. The menu never
// closes itself, takes no capture and ignores losing activation. While it
// is open the keyboard works it (MenuKeys); Escape asks the opener to
// close it (0x3420).
class CBmpMenu : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kMaxItems = 20;
    static constexpr int kRowHeight = 24;
    static constexpr int kCompactRowHeight = 19;

    CBmpMenu();
    ~CBmpMenu() override;

    // Full paths of the normal, hover, pressed and disabled pictures.
    void SetMenuImages(const QString& normal, const QString& hover, const QString& pressed,
                       const QString& disabled);
    void SetSubMenuImages(const QString& normal, const QString& hover, const QString& pressed,
                          const QString& disabled);
    // Screen position of the top-left corner.
    void SetMenuPosition(int x, int y) { position_ = QPoint(x, y); }
    void SetCompact(bool compact) { compact_ = compact; }
    void SetItemFontSize(int height) { fontHeight_ = height; }
    // Texts longer than 259 characters are cut; items past the 20th are
    // refused (false).
    bool AppendItem(const QString& text, int id);
    bool AppendSubItem(int item, const QString& text, int id);
    // True when a pick's lParam (item id in the high word, sub-item id in
    // the low word, 0 for an item without sub-menu) names an entry of this
    // menu.
    bool offers(int64_t lParam) const;
    // Lays out the items, shows the menu with opener as its owner.
    void Create(QWidget* opener);
    // Closes any sub-menu and the window; the object may then be deleted.
    void DestroyWindow();

    // Row rectangle of item i in a picture of the given size.
    static QRect itemRect(int index, int width, int height, bool compact);
    // Where the sub-menu of item `index` opens: right of the menu, or left
    // of it when it would pass the screen's right edge; moved up by one row
    // per sub-item beyond the first when it would pass the bottom edge.
    static QPoint subMenuPosition(QPoint menu, int menuWidth, int index, int subWidth, int subCount,
                                  const QRect& screen);

    const std::vector<BmpMenuInfo>& items() const { return items_; }
    CBitmapBtn* itemButton(int index) const;
    CSubBmpMenu* openSubMenu() const { return subMenu_.get(); }
    // The sub-menu of item `index`, opened or closed as the pointer would.
    void OpenSubMenu(int index);
    void CloseSubMenu() { closeSub(); }
    // The keyboard's hold on the open menu (null when closed).
    MenuKeys* keys() const { return keys_.get(); }
    QWidget* opener() const { return opener_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override;

private:
    int64_t onCommand(int64_t lParam);
    int64_t onMouseMove(int64_t lParam);
    void openSub(int index);
    void closeSub();

    QImage pictures_[4];
    QImage subPictures_[4];
    QPoint position_;
    int fontHeight_ = 15;
    bool compact_ = false;
    std::vector<BmpMenuInfo> items_;
    std::vector<std::unique_ptr<CBitmapBtn>> buttons_;
    std::unique_ptr<CSubBmpMenu> subMenu_;
    QWidget* opener_ = nullptr;
    std::unique_ptr<MenuKeys> keys_;
};

}  // namespace tx::controls
