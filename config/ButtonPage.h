#pragma once

#include "config/ConfigPage.h"

#include <vector>

namespace tx::config {

// The button assignment page: the label, five profile buttons, nine button
// rows, the shortcut to the macro page and the back button.
class ButtonPage : public ConfigPage {
public:
    explicit ButtonPage(CQuenzaDlg& window);

    // On the blank page only the back button shows; the profile buttons and
    // the label keep their state.
    void showBlank() override;
    bool command(QWidget* control) override;
    // The profile marks and the captions of the nine rows.
    void refresh() override;
    // Marks profile button p + 1; other values leave the marks.
    void ShowProfile(int profile);

    QWidget* row(int index) const;
    QWidget* profileButton(int index) const;
    QWidget* label() const;
    QWidget* macroShortcut() const;

protected:
    std::span<const skin::layout::Control> table() const override;
};

}  // namespace tx::config
