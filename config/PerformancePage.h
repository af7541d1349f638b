#pragma once

#include "config/ConfigPage.h"

namespace tx::controls {
class CPngHSliderBar;
}

namespace tx::config {

// The performance page: six DPI stage buttons, the DPI slider for the
// current stage's level, the report-rate buttons and the acceleration
// slider. Every change is written to Mouse.ini at once and the service is
// told.
class PerformancePage : public ConfigPage {
public:
    explicit PerformancePage(CQuenzaDlg& window);

    // The DPI shown for a level: 250 per level up to 8, then 500 per level
    // less 2000 (compared unsigned, so negative levels take the second form).
    static int DpiValue(int level);
    // "DPISTAGE" text, stage number and the stage's DPI on two lines.
    QString stageCaption(int stage) const;
    QString stageCaption(int stage, int level) const;
    // Marks the stage (0-5; others leave the marks), moves the DPI slider
    // to its level, captions all six buttons and shows the DPI slider.
    void ShowDpiStage(int stage);
    void refresh() override;
    bool command(QWidget* control) override;
    bool notify(uint32_t message, int64_t wParam, int64_t lParam) override;

    QWidget* stageButton(int stage) const;
    QWidget* rateButton(int index) const;
    controls::CPngHSliderBar* dpiSlider() const { return dpi_; }
    controls::CPngHSliderBar* accelerationSlider() const { return acceleration_; }

protected:
    std::span<const controls::layout::Control> table() const override;
    void buildMore(const controls::SkinFile& skin) override;

private:
    void stageClicked(int stage);
    void rateClicked(int index);
    void markRate(int index);
    void levelChanged(int value);

    controls::CPngHSliderBar* dpi_ = nullptr;
    controls::CPngHSliderBar* acceleration_ = nullptr;
};

}  // namespace tx::config
