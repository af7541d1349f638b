#pragma once

#include <QString>
#include <vector>

namespace tx::controls {

// One item of an image menu (or one sub-item).
struct BmpMenuInfo {
    static constexpr int kMaxText = 259;

    QString text;              // at most kMaxText characters
    bool hasSubMenu = false;   // sub-items were added
    bool subMenuOpen = false;  // its sub-menu window exists
    int id = 0;                // reported when picked (low 16 bits)
    std::vector<BmpMenuInfo> subItems;
};

}  // namespace tx::controls
