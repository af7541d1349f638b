#pragma once

#include <QRect>
#include <QString>
#include <memory>

namespace tx::controls {
class CBmpMenu;
}

namespace tx::config {

// The image menu of functions a button row can be assigned: its items, ids
// and sub-menus ("SHIFT" lists the profiles other than the current one).
// A pick reports the item id in the high word and a sub-item id in the low
// word of 0x501's lParam.
class AssignmentMenu {
public:
    // Item ids.
    static constexpr int kMacro = 6;
    static constexpr int kAdvanced = 8;
    static constexpr int kShift = 15;
    static constexpr int kBasic = 18;
    static constexpr int kMedia = 19;
    static constexpr int kAdditional = 20;
    // Sub-item ids with a dialog.
    static constexpr int kAssignKey = 5;
    static constexpr int kMultiShot = 9;
    static constexpr int kDpiShift = 15;
    static constexpr int kRapidFire = 101;
    // The menu picture's size.
    static constexpr int kWidth = 157;
    static constexpr int kHeight = 264;

    // Where the menu opens under a row (screen rectangle): at its left + 1
    // and bottom, moved left or up by the menu's size where it would pass
    // the right or bottom edge of the screen (its rectangle in the desktop).
    static QPoint position(const QRect& row, const QRect& screen);
    // The menu with every item; texts from section "BUTTONPAGE" of the
    // language file.
    static std::unique_ptr<controls::CBmpMenu> create(const QString& languageFile, int profile,
                                                      QPoint position);
};

}  // namespace tx::config
