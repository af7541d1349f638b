#pragma once

#include "config/ConfigPage.h"

namespace tx::config {

// The performance page: six DPI stage buttons, the report-rate buttons and
// their labels (the sliders arrive with the page's own code).
class PerformancePage : public ConfigPage {
public:
    explicit PerformancePage(CQuenzaDlg& window);

    // The DPI shown for a level: 250 per level up to 8, then 500 per level
    // less 2000 (compared unsigned, so negative levels take the second form).
    static int DpiValue(int level);
    // "DPISTAGE" text, stage number and the stage's DPI on two lines.
    QString stageCaption(int stage) const;
    // Marks the stage (0-5; others leave the marks) and captions all six.
    void ShowDpiStage(int stage);
    void refresh() override;

    QWidget* stageButton(int stage) const;
    QWidget* rateButton(int index) const;

protected:
    std::span<const skin::layout::Control> table() const override;
    void buildMore(const skin::SkinFile& skin) override;
};

}  // namespace tx::config
