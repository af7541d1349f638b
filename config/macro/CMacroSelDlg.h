#pragma once

#include "config/controls/CSubDialog.h"

#include <QStringList>
#include <array>
#include <memory>

namespace tx::macro {

class CMacroNameMenu;

// Chooses a macro and how it runs when a macro is assigned to a button:
// 0 once per press, 1 repeat until pressed again, 2 repeat while held.
// The opener reads ChosenIndex() and RunMode() after a confirmation.
class CMacroSelDlg : public controls::CSubDialog {
public:
    CMacroSelDlg(const QStringList& macroNames, QWidget* parent = nullptr);
    ~CMacroSelDlg() override;

    int ChosenIndex() const { return index_; }
    QString ChosenName() const { return name_; }
    int RunMode() const { return runMode_; }

    controls::CBitmapBtn* nameBox() const { return nameBox_; }
    controls::CBitmapBtn* modeButton(int mode) const { return modes_[size_t(mode)]; }
    CMacroNameMenu* nameMenu() const { return menu_.get(); }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    bool OnCommand(QWidget* control) override;
    void onFacePressed() override;
    // While the name list is open the keys work it, whichever control has
    // the focus; Escape closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRunMode(int mode);
    void closeMenu();
    int64_t onMacroChosen(int64_t index);

    QStringList names_;
    int index_ = 0;
    QString name_;
    int runMode_ = 0;
    controls::CBitmapBtn* nameBox_ = nullptr;
    std::array<controls::CBitmapBtn*, 3> modes_{};
    std::unique_ptr<CMacroNameMenu> menu_;
};

}  // namespace tx::macro
