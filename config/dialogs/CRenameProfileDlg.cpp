/*
 * Edits one name in a single text field laid out with the single-key dialog's skin: OnInitDialog
 * puts name_ into the field and focuses it, and OnOK copies the field back and closes with IDOK.
 */
#include "config/dialogs/CRenameProfileDlg.h"

#include "config/controls/CClrEdit.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"

namespace tx::dialogs {

CRenameProfileDlg::CRenameProfileDlg(QWidget* parent)
    : controls::CSubDialog(controls::files::kSingleKey, true, parent) {}

void CRenameProfileDlg::buildControls(const controls::SkinFile& /*skin*/) {
    createLabel(controls::layout::singlekey::kGuide,
                controls::SkinGlobals::text("DIALOGS", "RENAMEGUIDE"));
    field_ = addEdit(controls::layout::singlekey::kNameField, controls::CClrEdit::ES_CENTER, 0, 0);
    // The field keeps its own yellow on black.
    field_->SetTextColour(0x00FFFF);
}

void CRenameProfileDlg::OnInitDialog() {
    field_->setText(name_);
    field_->setFocus();
}

void CRenameProfileDlg::OnOK() {
    name_ = field_->text();
    // Closes directly instead of going through the base OnOK.
    done(IDOK);
}

}  // namespace tx::dialogs
