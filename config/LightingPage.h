#pragma once

#include "config/ConfigPage.h"

namespace tx::config {

// The lighting page: on and off buttons, the effect button, the speed
// toggle, the labels and the brightness percentage (the colour selector and
// the sliders arrive with the page's own code).
class LightingPage : public ConfigPage {
public:
    explicit LightingPage(CQuenzaDlg& window);

    // "20" .. "100" for levels 2-6, "0" for any other level.
    static QString percentOf(int level);
    void ShowLighting();
    // The effect button's caption: the mode's name ("LEDMODE1" ..
    // "LEDMODE6"), empty for any other mode.
    void ShowLedMode(int mode);
    void refresh() override;

    QWidget* onButton() const;
    QWidget* offButton() const;
    QWidget* modeButton() const;
    QWidget* speedButton() const;
    QWidget* percentLabel() const;

protected:
    std::span<const skin::layout::Control> table() const override;
    void buildMore(const skin::SkinFile& skin) override;
};

}  // namespace tx::config
