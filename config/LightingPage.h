#pragma once

#include "config/ConfigPage.h"

#include <cstdint>

namespace tx::controls {
class COwnColorSelect;
class CPngHSliderBar;
}  // namespace tx::controls

namespace tx::config {

// The lighting page: on and off buttons, the mode button with its menu,
// the colour selector, the level slider with its percentage, the speed
// toggle and the speed slider. Every change is written to Mouse.ini and the
// service is sent 0x4CB.
class LightingPage : public ConfigPage {
public:
    // Item ids of the mode menu: mode m is item 40004 + m.
    static constexpr int kFirstModeItem = 40005;

    explicit LightingPage(CQuenzaDlg& window);

    // The brightness the mouse lights a level with, in per cent: "25",
    // "50", "50", "75", "75", "100" for levels 1-6.
    static QString percentOf(int level);
    void ShowLighting();
    // The mode button's caption: the mode's name ("LEDMODE1" ..
    // "LEDMODE6"), empty for any other mode.
    void ShowLedMode(int mode);
    void refresh() override;
    // Shown: the speed slider follows the speed button and the selector
    // shows the stored colour again.
    void show(bool shown) override;
    void notify(uint32_t message, int64_t wParam, int64_t lParam) override;

    QWidget* onButton() const;
    QWidget* offButton() const;
    QWidget* modeButton() const;
    QWidget* speedButton() const;
    QWidget* percentLabel() const;
    controls::COwnColorSelect* colourSelector() const { return selector_; }
    controls::CPngHSliderBar* levelSlider() const { return level_; }
    controls::CPngHSliderBar* speedSlider() const { return speed_; }

protected:
    std::span<const controls::layout::Control> table() const override;
    void buildMore(const controls::SkinFile& skin) override;
    void bindControls() override;

private:
    void setState(int on);
    void openModeMenu();
    void modePicked(int64_t lParam);
    void speedClicked();

    controls::COwnColorSelect* selector_ = nullptr;
    controls::CPngHSliderBar* level_ = nullptr;
    controls::CPngHSliderBar* speed_ = nullptr;
};

}  // namespace tx::config
