/*
 * Builds the image menu a button row opens: a table of top-level items with their ids, and
 * sub-item tables for the advanced, basic, additional and media groups. create() appends each
 * item, then fills its sub-menu from the matching table. "SHIFT" is different: its sub-items are
 * built from the profiles other than the current one. position() picks where the menu opens so it
 * stays inside the screen holding the row.
 */
#include "config/AssignmentMenu.h"

#include "common/MouseSettings.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "xml/LanguageStrings.h"

#include <span>

namespace tx::config {

namespace F = controls::files;

namespace {

// A language key in section "BUTTONPAGE" and the id the menu reports when that entry is picked.
struct Entry {
    const char* key;
    int id;
};

// Top-level items in menu order. Plain ids (1, 2, 3, 4, 10, 11, 7) are stored directly as the
// record's code; the named ids open a sub-menu or a dialog.
constexpr Entry kItems[] = {
    {"CLICK", 1},
    {"MENU", 2},
    {"MIDDLE", 3},
    {"DBCLICK", 4},
    {"BUTTON4", 10},
    {"BUTTON5", 11},
    {"MACROCOMMAND", AssignmentMenu::kMacro},
    {"ADVANCEDCOMMAND", AssignmentMenu::kAdvanced},
    {"BASICCOMMAND", AssignmentMenu::kBasic},
    {"ADDITIONALCOMMAND", AssignmentMenu::kAdditional},
    {"MEDIACOMMAND", AssignmentMenu::kMedia},
    {"SHIFT", AssignmentMenu::kShift},
    {"OFFBUTTON", 7},
};

constexpr Entry kAdvancedItems[] = {
    {"LEDSWITCH", 100},
    {"HANDSWITCH", 99},
    {"DPIUP", 12},
    {"DPIDOWN", 13},
    {"DPISWITCH", 14},
    {"DPISHIFT", AssignmentMenu::kDpiShift},
    {"PROFILEUP", 23},
    {"PROFILEDOWN", 24},
    {"XSHOOT", AssignmentMenu::kMultiShot},
    {"ASSIGNKEY", AssignmentMenu::kAssignKey},
    {"GUNFIREKEY", AssignmentMenu::kRapidFire},
};

constexpr Entry kBasicItems[] = {
    {"CUT", 64},  {"COPY", 65}, {"PASTE", 66}, {"UNDO", 67}, {"SELECTALL", 68},
    {"FIND", 69}, {"NEW", 70},  {"PRINT", 71}, {"SAVE", 72},
};

constexpr Entry kAdditionalItems[] = {
    {"SWAP_WINDOWS", 80}, {"CLOSE_WINDOWS", 81}, {"OPEN_EXPLORER", 83},
    {"RUN", 84},          {"SHOW_DESKTOP", 85},  {"LOCK_PC", 82},
};

constexpr Entry kMediaItems[] = {
    {"PLAYPAUSE", 32}, {"STOP", 33},       {"PREVIOUS", 34}, {"NEXT", 35},
    {"VOLUMEUP", 37},  {"VOLUMEDOWN", 38}, {"MUTE", 39},
};

// Sub-item id of "SHIFT" for profile 0; profile p gets 113 + p.
constexpr int kFirstShiftCode = 113;

}  // namespace

// Example: with a row at left 100, top 900 and height 20 on a 1920x1080 screen at (0, 0), x is 101
// and y starts at 920. Since 920 + 264 exceeds 1080, y becomes 656.
QPoint AssignmentMenu::position(const QRect& row, const QRect& screen) {
    int x = row.left() + 1;
    int y = row.top() + row.height();
    // The screen's own edges: a monitor need not start at (0, 0).
    if (x + kWidth > screen.left() + screen.width()) {
        x -= kWidth;
    }
    if (y + kHeight > screen.top() + screen.height()) {
        y -= kHeight;
    }
    return {x, y};
}

std::unique_ptr<controls::CBmpMenu> AssignmentMenu::create(const QString& languageFile, int profile,
                                                           QPoint position) {
    const QString skins = controls::SkinGlobals::SkinFolder();
    auto menu = std::make_unique<controls::CBmpMenu>();
    menu->SetMenuImages(skins + F::kAssignNormal, skins + F::kAssignOver, skins + F::kAssignDown,
                        skins + F::kAssignNormal);
    menu->SetSubMenuImages(skins + F::kSubMenuNormal, skins + F::kSubMenuOver,
                           skins + F::kSubMenuDown, skins + F::kSubMenuNormal);
    menu->SetMenuPosition(position.x(), position.y());
    // Each caption is read from the language file by its table key, so a missing key gives
    // whatever GetLanguageString returns for it.
    auto text = [&](const char* key) {
        return xml::GetLanguageString(languageFile, QStringLiteral("BUTTONPAGE"),
                                      QString::fromLatin1(key));
    };
    // Sub-items attach to the item's position in the menu (i), not to its id.
    auto appendSubs = [&](int item, std::span<const Entry> subs) {
        for (const Entry& e : subs) {
            menu->AppendSubItem(item, text(e.key), e.id);
        }
    };
    // The index i is the item's position as the menu counts it, and sub-items are attached by it,
    // so kItems order decides which item each sub-menu belongs to.
    for (int i = 0; i < int(std::size(kItems)); ++i) {
        const Entry& e = kItems[i];
        menu->AppendItem(text(e.key), e.id);
        switch (e.id) {
            case kAdvanced:
                appendSubs(i, kAdvancedItems);
                break;
            case kBasic:
                appendSubs(i, kBasicItems);
                break;
            case kAdditional:
                appendSubs(i, kAdditionalItems);
                break;
            case kMedia:
                appendSubs(i, kMediaItems);
                break;
            case kShift:
                // The current profile is skipped, so with profile 1 the sub-items are SHIFT1,
                // SHIFT3, SHIFT4 and so on, with ids 113, 115, 116 and so on. Each keeps the id of
                // its own profile rather than its position in the list.
                for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
                    if (p != profile) {
                        const QString key = QStringLiteral("SHIFT%1").arg(p + 1);
                        menu->AppendSubItem(
                            i,
                            xml::GetLanguageString(languageFile, QStringLiteral("BUTTONPAGE"), key),
                            kFirstShiftCode + p);
                    }
                }
                break;
            default:
                break;
        }
    }
    return menu;
}

}  // namespace tx::config
