/*
 * Lets the user pick one of four fixed values from a popup menu opened under the value button. A
 * pick comes back through the kMenuPicked message, whose high word is the menu id 1-4; that id
 * becomes selection_ and sets the button's text.
 */
#include "config/dialogs/CDPIShift.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFiles.h"

namespace tx::dialogs {

namespace {

constexpr const char* kValues[] = {"250", "500", "750", "1000"};

}  // namespace

CDPIShift::CDPIShift(QWidget* parent)
    : controls::CSubDialog(controls::files::kShift, false, parent) {
    messageMap().bind(controls::msg::kMenuPicked,
                      [this](int64_t, int64_t l) { return onMenuPicked(l); });
}

QString CDPIShift::valueText(int id) {
    // Ids outside 1-4 give an empty text instead of indexing the table; e.g. id 3 gives
    // kValues[2], "750".
    return id >= 1 && id <= 4 ? QString::fromLatin1(kValues[id - 1]) : QString();
}

void CDPIShift::buildControls(const controls::SkinFile& skin) {
    value_ = addButton(controls::layout::shift::kValue, skin, face(), face(), face(), face());
}

void CDPIShift::OnInitDialog() {
    // The value a confirmation stores is the one the button shows.
    value_->SetText(valueText(selection_), 0, 1);
}

bool CDPIShift::OnCommand(QWidget* control) {
    if (control && control == value_) {
        std::vector<std::pair<QString, int>> values;
        for (int id = 1; id <= 4; ++id) {
            values.emplace_back(valueText(id), id);
        }
        // The menu opens just under the button, one pixel left of its edge, and lists ids 1-4 with
        // their texts.
        openValueMenu(value_->mapToGlobal(QPoint(-1, value_->height())), values);
        return true;
    }
    return controls::CSubDialog::OnCommand(control);
}

int64_t CDPIShift::onMenuPicked(int64_t lParam) {
    // Only a value the open menu offers.
    if (!valueMenu() || !valueMenu()->offers(lParam)) {
        return 0;
    }
    closeValueMenu();
    selection_ = controls::msg::highWord(lParam);
    value_->SetText(valueText(selection_), 0, 1);
    return 0;
}

}  // namespace tx::dialogs
