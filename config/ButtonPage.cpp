/*
 * The button page of the configuration window has three parts: one button per profile, one row per
 * mouse button showing its current function, and a shortcut to the macro page. Clicking a row
 * opens the assignment menu and remembers which row it was for. The window passes the pick back to
 * OnAssignmentChosen, which edits a copy of the settings, possibly through a dialog. It then hands
 * the record to MouseConfig::assignButton and either shows why it was refused or redraws the rows.
 * Captions come from the language file, the key tables or the macro list.
 */
#include "config/ButtonPage.h"

#include "common/ButtonFunction.h"
#include "common/MacroFile.h"
#include "common/MacroList.h"
#include "common/MacroSlots.h"
#include "common/MouseConfig.h"
#include "common/ProfileFile.h"
#include "config/AssignmentMenu.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/ProfileLinkMenu.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/dialogs/CDPIShift.h"
#include "config/dialogs/CGunfireDlg.h"
#include "config/dialogs/CKeyExDlg.h"
#include "config/dialogs/CXShoot.h"
#include "config/keys/KeyTables.h"
#include "config/macro/CMacroSelDlg.h"
#include "xml/LanguageStrings.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>

namespace tx::config {

namespace B = controls::layout::button;
using common::ButtonAssignment;

namespace {

// All controls of the page in one compile-time array: label, profile buttons, rows, macro
// shortcut. Its size is counted from the layout tables, so adding a control there grows it.
constexpr auto kTable = [] {
    std::array<controls::layout::Control, 1 + B::kProfiles.size() + B::kRows.size() + 1> all{};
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

std::span<const controls::layout::Control> ButtonPage::table() const {
    return kTable;
}

// Returns null for an index outside the layout's rows instead of reading past the table.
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

// Hides every row and the shortcut and leaves only the back button, for a mouse that shows the
// blank page.
void ButtonPage::showBlank() {
    for (int i = 0; i < static_cast<int>(B::kRows.size()); ++i) {
        row(i)->hide();
    }
    macroShortcut()->hide();
    if (QWidget* back = reinterpret_cast<QWidget*>(backButton())) {
        back->show();
    }
}

// Checks only the selected profile's button. An out-of-range profile changes nothing, so the old
// check mark stays.
void ButtonPage::ShowProfile(int profile) {
    if (profile < 0 || profile >= static_cast<int>(B::kProfiles.size())) {
        return;
    }
    for (int i = 0; i < static_cast<int>(B::kProfiles.size()); ++i) {
        static_cast<controls::CBitmapBtn*>(profileButton(i))->SetCheck(i == profile);
    }
}

// Selecting the profile already shown does nothing. When selectProfile did not reload the window,
// the pages are refreshed here so they show the new profile.
void ButtonPage::SelectProfile(int profile) {
    if (window_.settings().profile == profile) {
        return;
    }
    const auto outcome = window_.config().selectProfile(profile);
    if (!outcome.reloaded) {
        window_.RefreshPages();
    }
    window_.follow(outcome);
}

// The profile link menu is created on the first refresh in which the profile buttons exist, then
// refreshed with the page every time.
void ButtonPage::refresh() {
    ShowProfile(window_.settings().profile);
    RefreshButtonRows();
    if (!links_ && profileButton(0)) {
        links_ = new ProfileLinkMenu(window_, *this);
    }
    if (links_) {
        links_->refresh();
    }
}

QString ButtonPage::languageText(const char* key) const {
    return xml::GetLanguageString(window_.LanguageFilePath(), QStringLiteral("BUTTONPAGE"),
                                  QString::fromLatin1(key));
}

QStringList ButtonPage::macroNames() const {
    return common::MacroList(window_.settingsPath()).names();
}

// The caption comes from the code. A key uses its key-table caption, or "key" when the usage is
// unknown. A macro uses its name. Anything else uses its language text, or is empty when the code
// has no name key.
QString ButtonPage::caption(ButtonAssignment& record, const QStringList& macroNames) {
    switch (record.code) {
        case common::kCodeKey: {
            const int key = keys::KeyTables::KeyOfUsage(record.byte5());
            return key ? keys::KeyTables::ButtonCaption(key) : QStringLiteral("key");
        }
        case common::kCodeMacro: {
            if (macroNames.isEmpty()) {
                return languageText("MACROCOMMAND");
            }
            // The stored name is the reference (its index shifts when a
            // macro before it goes); a record without a name counts by index.
            const int index = common::MacroSlots::resolve(record, macroNames);
            // Setting the code here changes the window's own record, so a later save or send
            // writes the button as off.
            if (index < 0) {
                // The macro is gone: the button is off from now on.
                record.code = common::kCodeOff;
                return languageText("OFFBUTTON");
            }
            const QString& name = macroNames[index];
            // Each macro name is collected once, for every row that shows a macro.
            if (!assignedMacros_.contains(name)) {
                assignedMacros_.append(name);
            }
            return name;
        }
        default: {
            const char* key = common::ButtonFunction::nameKey(record.code);
            return key ? languageText(key) : QString();
        }
    }
}

// The list of assigned macros is rebuilt from scratch on every redraw. With an out-of-range
// profile it stays empty and no row changes.
void ButtonPage::RefreshButtonRows() {
    assignedMacros_.clear();
    common::MouseSettings& s = window_.settings();
    if (s.profile < 0 || s.profile >= common::MouseSettings::kProfiles) {
        return;
    }
    const QStringList names = macroNames();
    for (int r = 0; r < kRows; ++r) {
        auto* button = static_cast<controls::CBitmapBtn*>(row(r));
        button->SetText(caption(s.groups[s.profile].buttons[r], names), 0, 1);
        button->repaint();
    }
}

void ButtonPage::OpenAssignmentMenu(QWidget* rowButton, int rowIndex) {
    window_.destroyOpenMenu();
    // The row's rectangle in global coordinates, which is what AssignmentMenu::position compares
    // against the screen.
    const QRect screenRow(rowButton->mapToGlobal(QPoint(0, 0)), rowButton->size());
    const QScreen* screen = rowButton->screen();
    // Without a screen, a 65536-pixel square stands in as the area, so the menu is never moved.
    const QRect screenArea = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    auto menu = AssignmentMenu::create(window_.LanguageFilePath(), window_.settings().profile,
                                       AssignmentMenu::position(screenRow, screenArea));
    menu->Create(&window_);
    // The window keeps the menu and its row. OnAssignmentChosen reads the row back through
    // menuRow().
    window_.setOpenMenu(std::move(menu), rowIndex);
}

// Checked in order: rows, then profile buttons, then the macro shortcut. Any other control goes to
// the base page.
bool ButtonPage::command(QWidget* control) {
    for (int r = 0; control && r < kRows; ++r) {
        if (control == row(r)) {
            OpenAssignmentMenu(control, r);
            return true;
        }
    }
    for (int p = 0; control && p < common::MouseSettings::kProfiles; ++p) {
        if (control == profileButton(p)) {
            SelectProfile(p);
            return true;
        }
    }
    if (control && control == macroShortcut()) {
        window_.goToPage(kMacroPage);
        return true;
    }
    return ConfigPage::command(control);
}

void ButtonPage::OnAssignmentChosen(int64_t lParam) {
    const int r = window_.menuRow();
    common::MouseConfig& config = window_.config();
    const int profile = window_.settings().profile;
    if (r < 0 || r >= kRows || profile < 0 || profile >= common::MouseSettings::kProfiles) {
        return;
    }
    // The menu puts the item id in the high word and the sub-item id in the low word. For example,
    // an lParam of 0x00080005 is Advanced with Assign key.
    const int item = controls::msg::highWord(lParam);
    const int sub = controls::msg::lowWord(lParam);
    // When the row is the profile's last left click, nothing is changed. The warning appears only
    // if the pick was something other than click.
    if (config.isLastLeftClick(profile, r)) {
        // The mouse always keeps one button for the left click.
        if (item != common::kCodeClick) {
            controls::Modal::messageBox(&window_, languageText("WARN3"), QStringLiteral("Warning"));
        }
        return;
    }
    // The (profile, button) of the pick, edited on a copy: a profile change
    // on the mouse while a dialog is open must not move the edit to another
    // profile.
    auto scratch = std::make_unique<common::MouseSettings>(window_.settings());
    ButtonAssignment& record = scratch->groups[profile].buttons[r];
    switch (item) {
        case AssignmentMenu::kMacro:
            if (!assignMacro(record, r)) {
                return;
            }
            break;
        case AssignmentMenu::kAdvanced:
        case AssignmentMenu::kShift:
        case AssignmentMenu::kBasic:
        case AssignmentMenu::kMedia:
        case AssignmentMenu::kAdditional:
            assignSub(sub, *scratch, r);
            break;
        default:
            // Plain items use their menu id directly as the function code; Off, for example,
            // stores 7.
            record.code = uint8_t(item);
            break;
    }
    // A dialog may have been open while the window closed, and writing then would touch a window
    // that is ending.
    if (window_.closing()) {
        return;  // the window ended while a dialog was open
    }
    // MouseConfig decides the change, including refusals such as a full set of macro slots. Rows
    // are redrawn only when it is accepted.
    const auto outcome = config.assignButton(profile, r, record);
    if (outcome.refused()) {
        refuse(outcome, record);
        return;
    }
    RefreshButtonRows();
    window_.follow(outcome);
}

// The warning text depends on the refusal. Last left click uses "WARN3". A full set of macro slots
// gets its own sentence with the slot count and the macro's name. Any other refusal shows the
// reason from the outcome.
void ButtonPage::refuse(const common::MouseConfig::Outcome& outcome,
                        const ButtonAssignment& record) {
    using Refusal = common::MouseConfig::Refusal;
    QString text = languageText("WARN3");
    if (outcome.refusal == Refusal::MacroSlotsFull) {
        text = QStringLiteral(
                   "The mouse holds %1 different macros for all five profiles together, "
                   "and they are all in use: \"%2\" would be one more. Free a button "
                   "of another macro first.")
                   .arg(common::MacroSlots::kSlots)
                   .arg(record.macro());
    } else if (outcome.refusal != Refusal::LastLeftClick) {
        text = outcome.reason;
    }
    controls::Modal::messageBox(&window_, text, QStringLiteral("Warning"));
}

// Returns false only when there are no macros, in which case it opens the macro page so one can be
// made first and nothing is written.
bool ButtonPage::assignMacro(ButtonAssignment& record, int r) {
    const QStringList names = macroNames();
    if (names.isEmpty()) {
        window_.goToPage(kMacroPage);
        return false;
    }
    macro::CMacroSelDlg dialog(names, &window_);
    if (controls::Modal::exec(dialog) != controls::CSkinDialog::IDOK) {
        return true;  // nothing changes; the record is still written and sent
    }
    // When the dialog gives no name, the name at its chosen index is used. An out-of-range index
    // gives an empty name.
    const QString chosen =
        dialog.ChosenName().isEmpty() ? names.value(dialog.ChosenIndex()) : dialog.ChosenName();
    const common::ProfileFile macro(common::MacroFile::path(window_.macroFolder(), chosen));
    // The loop count is read from the macro file's "Setting" section and defaults to 1 when
    // missing. The index is the name's current position in the list, or -1 when it is absent.
    common::MacroSlots::assign(
        record, r, chosen, int(names.indexOf(chosen)), dialog.RunMode(),
        macro.GetInt(QStringLiteral("Setting"), QStringLiteral("LoopTime"), 1));
    return true;
}

// The record is taken from scratch.profile, which is the same profile OnAssignmentChosen picked,
// because the copy was made from the settings it read.
void ButtonPage::assignSub(int sub, common::MouseSettings& scratch, int r) {
    ButtonAssignment& record = scratch.groups[scratch.profile].buttons[r];
    // The dialog edits the row's record itself; true when confirmed.
    auto confirmed = [&scratch, r](controls::CSubDialog& dialog) {
        dialog.setButton(&scratch, r);
        return controls::Modal::exec(dialog) == controls::CSkinDialog::IDOK;
    };
    switch (sub) {
        case AssignmentMenu::kAssignKey: {
            // The dialog stores the key, or "off" when no key was captured.
            dialogs::CKeyExDlg dialog(&window_);
            // The key dialog writes the record itself, including off when no key was caught, so
            // its result is not checked.
            confirmed(dialog);
            break;
        }
        case AssignmentMenu::kMultiShot: {
            dialogs::CXShoot dialog(&window_);
            if (confirmed(dialog)) {
                record.code = common::kCodeRapidFire;
            }
            break;
        }
        case AssignmentMenu::kDpiShift: {
            dialogs::CDPIShift dialog(&window_);
            if (confirmed(dialog)) {
                record.code = common::kCodeDpiShift;
                record.paramA = uint8_t(dialog.Selection());
            }
            break;
        }
        case AssignmentMenu::kRapidFire: {
            dialogs::CGunfireDlg dialog(&window_);
            if (confirmed(dialog)) {
                record.code = common::kCodeGunFire;
            }
            break;
        }
        default:
            // A sub-id of 0 means no sub-item was picked, so the record keeps its old function. It
            // is still written afterwards.
            if (sub != 0) {
                record.code = uint8_t(sub);
            }
            break;
    }
}

}  // namespace tx::config
