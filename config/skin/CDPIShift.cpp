/*
 * A sub-dialog with one button that opens a bitmap menu of four values, 250, 500, 750 and 1000.
 * Menu ids 1 to 4 map to those values. The chosen id arrives in the high word of a menu-picked
 * message and is stored as the selection, and its value becomes the button's text. At most one
 * menu exists at a time, and it is closed on every pick and on destruction.
 */
#include "config/skin/CDPIShift.h"

#include "config/skin/CBitmapBtn.h"
#include "config/skin/CBmpMenu.h"
#include "config/skin/ControlMessages.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"

namespace tx::skin {

namespace {

constexpr const char* kValues[] = {"250", "500", "750", "1000"};

}  // namespace

CDPIShift::CDPIShift(QWidget* parent) : CSubDialog(files::kShift, false, parent) {
    messageMap().bind(msg::kMenuPicked, [this](int64_t, int64_t l) { return onMenuPicked(l); });
}

CDPIShift::~CDPIShift() {
    closeMenu();
}

QString CDPIShift::valueText(int id) {
    // Ids outside 1 to 4 give an empty string, so the button shows no text.
    return id >= 1 && id <= 4 ? QString::fromLatin1(kValues[id - 1]) : QString();
}

void CDPIShift::buildControls(const SkinFile& skin) {
    value_ = addButton(layout::shift::kValue, skin, face(), face(), face(), face());
}

bool CDPIShift::OnCommand(QWidget* control) {
    if (control && control == value_) {
        openMenu();
        return true;
    }
    return CSubDialog::OnCommand(control);
}

void CDPIShift::openMenu() {
    // Any open menu is closed first, so repeated clicks never stack menus.
    closeMenu();
    const QString skins = SkinGlobals::SkinFolder();
    const QPoint corner = value_->mapToGlobal(QPoint(0, value_->height()));
    menu_ = std::make_unique<CBmpMenu>();
    menu_->SetMenuImages(skins + files::kMenu3Normal, skins + files::kMenu1Over,
                         skins + files::kMenu1Down, skins + files::kMenu1Normal);
    // The menu opens one pixel left of the button's bottom-left corner, in screen coordinates.
    menu_->SetMenuPosition(corner.x() - 1, corner.y());
    for (int id = 1; id <= 4; ++id) {
        menu_->AppendItem(valueText(id), id);
    }
    menu_->Create(this);
}

void CDPIShift::closeMenu() {
    if (menu_) {
        menu_->DestroyWindow();
        menu_.reset();
    }
}

int64_t CDPIShift::onMenuPicked(int64_t lParam) {
    closeMenu();
    // The high word holds the picked item's id, which is one of the ids 1 to 4 appended in
    // openMenu.
    selection_ = msg::highWord(lParam);
    value_->SetText(valueText(selection_), 0, 1);
    return 0;
}

}  // namespace tx::skin
