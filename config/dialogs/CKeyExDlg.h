#pragma once

#include "config/dialogs/CBaseKeyPressDlg.h"

namespace tx::macro {
class CVelmorMacroDisplay;
}

namespace tx::dialogs {

// Captures the one key a mouse button shall send: shows the stored key
// highlighted, then the newest key pressed; a confirmation writes it into
// the button's record of the current profile.
class CKeyExDlg : public CBaseKeyPressDlg {
public:
    explicit CKeyExDlg(QWidget* parent = nullptr);
    ~CKeyExDlg() override;

    macro::CVelmorMacroDisplay* display() const { return display_; }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    void OnOK() override;
    void OnKey(int kind, int key, int flags) override;
    void ShowKeys() override;

private:
    macro::CVelmorMacroDisplay* display_ = nullptr;
};

}  // namespace tx::dialogs
