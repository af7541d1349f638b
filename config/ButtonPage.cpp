#include "config/ButtonPage.h"

#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/skin/CBitmapBtn.h"

#include <QWidget>
#include <array>

namespace tx::config {

namespace B = skin::layout::button;

namespace {

constexpr auto kTable = [] {
    std::array<skin::layout::Control, 1 + B::kProfiles.size() + B::kRows.size() + 1> all{};
    size_t n = 0;
    all[n++] = B::kLabel;
    for (const auto& c : B::kProfiles) {
        all[n++] = c;
    }
    for (const auto& c : B::kRows) {
        all[n++] = c;
    }
    all[n++] = B::kMacroShortcut;
    return all;
}();

}  // namespace

ButtonPage::ButtonPage(CQuenzaDlg& window)
    : ConfigPage(window, kButtonPage, "skins/skin_button.ini") {}

std::span<const skin::layout::Control> ButtonPage::table() const {
    return kTable;
}

QWidget* ButtonPage::row(int index) const {
    return index >= 0 && index < static_cast<int>(B::kRows.size())
               ? widgetFor(B::kRows[static_cast<size_t>(index)])
               : nullptr;
}

QWidget* ButtonPage::profileButton(int index) const {
    return index >= 0 && index < static_cast<int>(B::kProfiles.size())
               ? widgetFor(B::kProfiles[static_cast<size_t>(index)])
               : nullptr;
}

QWidget* ButtonPage::label() const {
    return widgetFor(B::kLabel);
}

QWidget* ButtonPage::macroShortcut() const {
    return widgetFor(B::kMacroShortcut);
}

void ButtonPage::showBlank() {
    for (int i = 0; i < static_cast<int>(B::kRows.size()); ++i) {
        row(i)->hide();
    }
    macroShortcut()->hide();
    if (QWidget* back = reinterpret_cast<QWidget*>(backButton())) {
        back->show();
    }
}

bool ButtonPage::command(QWidget* control) {
    if (control && control == macroShortcut()) {
        window_.goToPage(kMacroPage);
        return true;
    }
    return ConfigPage::command(control);
}

}  // namespace tx::config
