#pragma once

#include "config/ConfigPage.h"

namespace tx::config {

// A page built from its control table alone: its buttons, labels and edit
// fields with their skin captions, and its back button.
class TablePage : public ConfigPage {
public:
    TablePage(CQuenzaDlg& window, int id, const char* skinFile,
              std::vector<skin::layout::Control> controls)
        : ConfigPage(window, id, skinFile), controls_(std::move(controls)) {}

protected:
    std::span<const skin::layout::Control> table() const override { return controls_; }

private:
    std::vector<skin::layout::Control> controls_;
};

}  // namespace tx::config
