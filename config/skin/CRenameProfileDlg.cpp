/*
 * A modal dialog that asks for a profile's new name. It shows a guide text and a centred field
 * filled with name_. OK copies the field's text, as typed, into name_ and ends the dialog with
 * IDOK.
 */
#include "config/skin/CRenameProfileDlg.h"

#include "config/skin/CClrEdit.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"

namespace tx::skin {

CRenameProfileDlg::CRenameProfileDlg(QWidget* parent)
    : CSubDialog(files::kSingleKey, true, parent) {}

void CRenameProfileDlg::buildControls(const SkinFile& /*skin*/) {
    // The guide text is looked up under "DIALOGS"/"RENAMEGUIDE" in the skin's language strings.
    createLabel(layout::singlekey::kGuide, SkinGlobals::text("DIALOGS", "RENAMEGUIDE"));
    field_ = addEdit(layout::singlekey::kNameField, CClrEdit::ES_CENTER, 0, 0);
    // The field keeps its own yellow on black.
    field_->SetTextColour(0x00FFFF);
}

void CRenameProfileDlg::OnInitDialog() {
    field_->setText(name_);
    field_->setFocus();
}

void CRenameProfileDlg::OnOK() {
    name_ = field_->text();
    // This closes the dialog directly with IDOK and does not call any base OnOK.
    done(IDOK);
}

}  // namespace tx::skin
