#include "config/ButtonPage.h"

#include "common/ButtonFunction.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/skin/CBitmapBtn.h"
#include "xml/LanguageStrings.h"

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

void ButtonPage::ShowProfile(int profile) {
    if (profile < 0 || profile >= static_cast<int>(B::kProfiles.size())) {
        return;
    }
    for (int i = 0; i < static_cast<int>(B::kProfiles.size()); ++i) {
        static_cast<skin::CBitmapBtn*>(profileButton(i))->SetCheck(i == profile);
    }
}

void ButtonPage::refresh() {
    const common::MouseSettings& s = window_.settings();
    ShowProfile(s.profile);
    if (s.profile < 0 || s.profile >= common::MouseSettings::kProfiles) {
        return;
    }
    const common::ProfileGroup& group = s.groups[s.profile];
    for (int r = 0; r < static_cast<int>(B::kRows.size()); ++r) {
        // Single keys and macros are named by the assignment code of this
        // page; every other function by its language key.
        const char* key = common::ButtonFunction::nameKey(group.buttons[r].code);
        const QString caption =
            key ? xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                         QString::fromLatin1(key))
                : QString();
        auto* button = static_cast<skin::CBitmapBtn*>(row(r));
        button->SetText(caption, 0, 1);
        button->repaint();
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
