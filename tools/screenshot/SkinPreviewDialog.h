#pragma once

#include "config/skin/CSkinDialog.h"

#include <memory>
#include <span>
#include <vector>

namespace tx::skin {
class CBitmapBtn;
}

namespace tx::screenshot {

// A sub-dialog built from its skin file and its control table alone: face,
// buttons, labels and fields as the real dialog places them.
class SkinPreviewDialog : public skin::CSkinDialog {
public:
    SkinPreviewDialog(const char* skinFile, std::vector<skin::layout::Control> controls);
    ~SkinPreviewDialog() override;

protected:
    void InitSkin() override;

private:
    const char* skinFile_;
    std::vector<skin::layout::Control> controls_;
    std::vector<std::unique_ptr<skin::CBitmapBtn>> buttons_;
};

}  // namespace tx::screenshot
