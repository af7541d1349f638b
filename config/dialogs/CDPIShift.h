#pragma once

#include "config/controls/CSubDialog.h"

namespace tx::dialogs {

// Chooses one of four DPI shift values for a button. Always starts at
// index 1, shown on the value button; the opener reads Selection() after
// a confirmation.
class CDPIShift : public controls::CSubDialog {
public:
    explicit CDPIShift(QWidget* parent = nullptr);

    int Selection() const { return selection_; }
    controls::CBitmapBtn* valueButton() const { return value_; }
    // The value's text for a menu id 1-4; empty for others.
    static QString valueText(int id);

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    bool OnCommand(QWidget* control) override;

private:
    int64_t onMenuPicked(int64_t lParam);

    int selection_ = 1;
    controls::CBitmapBtn* value_ = nullptr;
};

}  // namespace tx::dialogs
