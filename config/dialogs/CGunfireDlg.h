#pragma once

#include "config/controls/CSubDialog.h"

namespace tx::controls {
class CPngHSliderBar;
}

namespace tx::dialogs {

// Rapid fire: the rate (10-200), a shot count (0: for as long as the
// button is held) and an interval in milliseconds. Edits the button's
// record of the current profile on confirmation.
class CGunfireDlg : public controls::CSubDialog {
public:
    static constexpr int kSliderId = 10012;
    static constexpr int kIntervalId = 20481;
    static constexpr int kCountId = 20482;
    static constexpr int kToggleId = 24577;
    static constexpr int kMinRate = 10;
    static constexpr int kMaxRate = 200;

    explicit CGunfireDlg(QWidget* parent = nullptr);

    int rate() const { return rate_; }
    controls::CClrEdit* countField() const { return count_; }
    controls::CClrEdit* intervalField() const { return interval_; }
    controls::CBitmapBtn* continuousToggle() const { return toggle_; }
    controls::CStaticTrans* rateLabel() const { return rateLabel_; }
    controls::CPngHSliderBar* rateSlider() const { return slider_; }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(QWidget* control) override;

private:
    void setRate(int rate);
    void setCount(int count);
    int64_t onSlider(int64_t value, int64_t id);
    int64_t onFieldKeyUp();

    int rate_ = 30;
    int countValue_ = 0;
    int intervalValue_ = 10;
    controls::CClrEdit* interval_ = nullptr;
    controls::CClrEdit* count_ = nullptr;
    controls::CBitmapBtn* toggle_ = nullptr;
    controls::CStaticTrans* rateLabel_ = nullptr;
    controls::CPngHSliderBar* slider_ = nullptr;
};

}  // namespace tx::dialogs
