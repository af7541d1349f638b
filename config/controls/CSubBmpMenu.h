#pragma once

#include "config/controls/BmpMenuInfo.h"
#include "platform/MessageReceiver.h"

#include <QImage>
#include <QWidget>
#include <memory>
#include <vector>

namespace tx::controls {

class CBitmapBtn;

// The sub-menu of one image menu item: a popup of rows 24 pixels high that
// reports a pick to its menu with 0x500.
class CSubBmpMenu : public QWidget, public platform::MessageReceiver {
public:
    static constexpr int kRowHeight = 24;

    // items is borrowed from the menu and must outlive this window.
    CSubBmpMenu(int ownerItem, const std::vector<BmpMenuInfo>& items);
    ~CSubBmpMenu() override;

    // Pictures cut from the menu's four sub-menu pictures.
    void SetImages(const QImage& normal, const QImage& hover, const QImage& pressed,
                   const QImage& disabled);
    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    // Lays out the rows, places the window and shows it.
    void Create(QWidget* menu);

    int ownerItem() const { return ownerItem_; }
    CBitmapBtn* itemButton(int index) const;
    int itemCount() const { return static_cast<int>(buttons_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t onCommand(int64_t lParam);

    int ownerItem_;
    const std::vector<BmpMenuInfo>& items_;
    QImage pictures_[4];
    QPoint position_;
    std::vector<std::unique_ptr<CBitmapBtn>> buttons_;
};

}  // namespace tx::controls
