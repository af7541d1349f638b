#pragma once

#include "config/skin/CBaseKeyPressDlg.h"

namespace tx::keys {
class CVelmorMacroDisplay;
}

namespace tx::skin {

// Captures the one key a mouse button shall send: shows the stored key
// highlighted, then the newest key pressed; a confirmation writes it into
// the button's record of the current profile.
class CKeyExDlg : public CBaseKeyPressDlg {
public:
    explicit CKeyExDlg(QWidget* parent = nullptr);
    ~CKeyExDlg() override;

    keys::CVelmorMacroDisplay* display() const { return display_; }

protected:
    void buildControls(const SkinFile& skin) override;
    void OnInitDialog() override;
    void OnOK() override;
    void OnKey(int kind, int key, int flags) override;
    void ShowKeys() override;

private:
    keys::CVelmorMacroDisplay* display_ = nullptr;
};

}  // namespace tx::skin
