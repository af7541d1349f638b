#pragma once

#include "config/controls/CSubDialog.h"

#include <QString>

namespace tx::dialogs {

// Edits one name (the macro editor renames a macro with it). The opener
// sets the name, runs the dialog and reads Name() back after a
// confirmation; cancelling leaves the name as the opener set it. The
// dialog accepts any text: the opener validates it.
class CRenameProfileDlg : public controls::CSubDialog {
public:
    explicit CRenameProfileDlg(QWidget* parent = nullptr);

    void SetName(const QString& name) { name_ = name; }
    QString Name() const { return name_; }
    controls::CClrEdit* nameField() const { return field_; }

protected:
    void buildControls(const controls::SkinFile& skin) override;
    void OnInitDialog() override;
    void OnOK() override;

private:
    QString name_;
    controls::CClrEdit* field_ = nullptr;
};

}  // namespace tx::dialogs
