#pragma once

#include "common/MouseConfig.h"
#include "config/ConfigPage.h"

#include <QStringList>
#include <vector>

namespace tx::common {
struct ButtonAssignment;
struct ProfileGroup;
}  // namespace tx::common

namespace tx::config {

class ProfileLinkMenu;

// The button assignment page: the label, five profile buttons, nine button
// rows, the shortcut to the macro page and the back button. A click on a
// row opens the assignment menu; a pick stores the function in the row's
// record of the current profile (after a dialog for functions with
// parameters), writes Mouse.ini and asks the service to write that button.
class ButtonPage : public ConfigPage {
public:
    static constexpr int kRows = 9;

    explicit ButtonPage(CQuenzaDlg& window);

    // On the blank page only the back button shows; the profile buttons and
    // the label keep their state.
    void showBlank() override;
    bool command(QWidget* control) override;
    // The profile marks and the captions of the nine rows.
    void refresh() override;
    void menuPicked(int64_t lParam) override { OnAssignmentChosen(lParam); }
    // Marks profile button p + 1; other values leave the marks.
    void ShowProfile(int profile);
    // A click on profile button p + 1: p becomes the current profile, the
    // pages show it, Mouse.ini is written and the service writes the
    // profile into the mouse. The current profile's button changes nothing.
    void SelectProfile(int profile);

    // The captions of the rows from the current profile; rebuilds the
    // assigned-macro list. A macro row whose macro no longer exists becomes
    // "button off" in the settings record.
    void RefreshButtonRows();
    void OpenAssignmentMenu(QWidget* rowButton, int row);
    void OnAssignmentChosen(int64_t lParam);
    // The distinct macro names assigned to rows, as of the last refresh.
    const QStringList& assignedMacros() const { return assignedMacros_; }

    QWidget* row(int index) const;
    QWidget* profileButton(int index) const;
    QWidget* label() const;
    QWidget* macroShortcut() const;
    // The profile buttons' links to programs (null until the buttons exist).
    ProfileLinkMenu* links() const { return links_; }

protected:
    std::span<const controls::layout::Control> table() const override;

private:
    QString languageText(const char* key) const;
    QString caption(common::ButtonAssignment& record, const QStringList& macroNames);
    QStringList macroNames() const;
    // False when the pick ends without any change (no macro yet).
    bool assignMacro(common::ButtonAssignment& record, int row);
    // The dialogs edit the row's record of a copy of the settings.
    void assignSub(int sub, common::MouseSettings& scratch, int row);
    // A refused assignment said in a Warning box (an eighth different macro
    // over all profiles, the last left click).
    void refuse(const common::MouseConfig::Outcome& outcome,
                const common::ButtonAssignment& record);

    QStringList assignedMacros_;
    ProfileLinkMenu* links_ = nullptr;  // a child of the window
};

}  // namespace tx::config
