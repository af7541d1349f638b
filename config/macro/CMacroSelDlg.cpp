/*
 * Builds the macro-choice dialog from a skin: labels, a name box and three toggle buttons for the
 * run mode, keeping the chosen index, name and mode for the opener. Clicking the name box opens a
 * CMacroNameMenu below it, or closes an open one. While the menu is open, an application-wide
 * event filter routes Up, Down, Enter, Space and Escape to it. The menu posts kMacroChosen back,
 * which closes the menu and shows the name. closeMenu alone removes the filter and destroys the
 * menu, and it is reached from the destructor, a face press, Escape and a choice.
 */
#include "config/macro/CMacroSelDlg.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFiles.h"
#include "config/macro/CMacroNameMenu.h"

#include <QApplication>
#include <QKeyEvent>

namespace tx::macro {

namespace S = controls::layout::macrosel;

CMacroSelDlg::CMacroSelDlg(const QStringList& macroNames, QWidget* parent)
    : controls::CSubDialog(controls::files::kMacroSel, true, parent), names_(macroNames) {
    setDraggable(true);
    setPassEnterEscape(true);
    messageMap().bind(controls::msg::kMacroChosen,
                      [this](int64_t index, int64_t) { return onMacroChosen(index); });
}

CMacroSelDlg::~CMacroSelDlg() {
    // The menu is a top-level window without this dialog as its parent, so it and the application
    // filter must be dropped here explicitly.
    closeMenu();
}

void CMacroSelDlg::buildControls(const controls::SkinFile& skin) {
    for (const auto* label : {&S::kTitle, &S::kNameLabel, &S::kModeLabel, &S::kHint}) {
        addLabel(*label, skin);
    }
    nameBox_ = addButton(S::kNameBox, skin, face(), face(), face(), face());
    for (size_t i = 0; i < modes_.size(); ++i) {
        // The chosen mode shows the hover picture.
        modes_[i] = addButton(S::kModes[i], skin, face(), hover(), hover(), face());
        modes_[i]->SetToggle(true);
    }
}

void CMacroSelDlg::OnInitDialog() {
    // Syncs the toggles with runMode_, so that only the button of the stored mode shows checked.
    setRunMode(runMode_);
    // OK without a choice takes the first macro: the box shows it.
    if (name_.isEmpty() && index_ >= 0 && index_ < names_.size()) {
        name_ = names_[index_];
    }
    nameBox_->SetText(name_, 0, 1);
}

void CMacroSelDlg::setRunMode(int mode) {
    runMode_ = mode;
    for (size_t i = 0; i < modes_.size(); ++i) {
        // Only the button whose index equals mode is checked, so the three act as one radio group.
        modes_[i]->SetCheck(int(i) == mode);
    }
}

bool CMacroSelDlg::OnCommand(QWidget* control) {
    for (size_t i = 0; i < modes_.size(); ++i) {
        if (control && control == modes_[i]) {
            setRunMode(int(i));
            return true;
        }
    }
    if (control && control == nameBox_) {
        if (menu_) {
            closeMenu();
        } else {
            // The menu is a top-level popup placed in screen coordinates, so the name box's
            // bottom-left corner is mapped to global.
            const QPoint corner = nameBox_->mapToGlobal(QPoint(0, nameBox_->height()));
            menu_ = std::make_unique<CMacroNameMenu>(this, names_);
            menu_->SetPosition(corner.x(), corner.y());
            menu_->Create();
            // The menu does not take the focus, so its keys arrive at whichever widget of the
            // dialog has it; an application-wide filter catches them there.
            qApp->installEventFilter(this);
        }
        return true;
    }
    return controls::CSubDialog::OnCommand(control);
}

void CMacroSelDlg::onFacePressed() {
    closeMenu();
}

bool CMacroSelDlg::eventFilter(QObject* watched, QEvent* event) {
    if (!menu_ || event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    // The dialog's keys, and the list's should the window system have
    // given it the focus after all.
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // Keys of unrelated windows pass on untouched.
    if (window != this && window != menu_.get()) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        closeMenu();
        return true;
    }
    // Keys the menu does not take return false and reach their widget as usual.
    return menu_->handleKey(key);
}

void CMacroSelDlg::closeMenu() {
    if (menu_) {
        // The filter goes before the menu, so no key reaches a menu being destroyed.
        qApp->removeEventFilter(this);
        menu_->hide();
        menu_.reset();
    }
}

int64_t CMacroSelDlg::onMacroChosen(int64_t index) {
    closeMenu();
    // The posted index is range-checked; an invalid one still closes the menu but changes nothing.
    if (index >= 0 && index < names_.size()) {
        index_ = int(index);
        name_ = names_[index_];
        nameBox_->SetText(name_, 0, 1);
    }
    return 0;
}

}  // namespace tx::macro
