#pragma once

#include <QObject>

namespace tx::controls {

class CBmpMenu;

// The keyboard of an open image menu. The menu never takes the focus, so
// it listens to the keys its opener's window gets: Up and Down move the
// highlighted row, Right (or Enter) opens a row's sub-menu and Left closes
// it, Enter and Space pick the row as a click does, and Escape closes the
// sub-menu or, without one, asks the opener to close the menu (0x3420).
// Keys that mean nothing to a menu go on to the window.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(CBmpMenu& menu);
    ~MenuKeys() override;

    // The highlighted row of the menu and of its sub-menu, -1 for none.
    int row() const { return row_; }
    int subRow() const { return subRow_; }

    bool handleKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int rows() const;
    int subRows() const;
    void highlight(int row, int subRow);
    void pick();
    void openSub();
    void closeSub();

    CBmpMenu& menu_;
    int row_ = -1;
    int subRow_ = -1;
};

}  // namespace tx::controls
