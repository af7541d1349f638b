#include "config/macro/CEditDelay.h"

#include "config/controls/CClrEdit.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"

#include <algorithm>

namespace tx::macro {

namespace S = controls::layout::singlekey;

CEditDelay::CEditDelay(QWidget* parent)
    : controls::CSubDialog(controls::files::kSingleKey, true, parent) {}

void CEditDelay::buildControls(const controls::SkinFile& skin) {
    createLabel(S::kDelayCaption, caption_);
    for (const auto* label : {&S::kDelayValueLabel, &S::kDelayUnitLabel}) {
        addLabel(*label, skin);
    }
    // The limit itself, not only that there is one.
    createLabel(S::kDelayHint,
                controls::SkinGlobals::text("DIALOGS", "DELAYLIMIT").arg(std::max(1, maximum_)));
    field_ = addEdit(S::kDelayField, controls::CClrEdit::ES_NUMBER | controls::CClrEdit::ES_CENTER,
                     0, 0);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) { onTextChanged(t); });
}

void CEditDelay::OnInitDialog() {
    field_->setText(QString::number(value_));
    field_->setFocus();
}

void CEditDelay::onTextChanged(const QString& text) {
    // An emptied field waits for the next digit instead of turning into 1
    // under the cursor; the value stays the last number.
    if (text.isEmpty()) {
        return;
    }
    bool ok = false;
    const qlonglong typed = text.toLongLong(&ok);
    // The field takes digits only: a number too long to read is above any
    // maximum.
    const qlonglong number = ok ? typed : qlonglong(maximum_) + 1;
    if (number == value_) {
        return;
    }
    const int accepted = int(std::clamp<qlonglong>(number, 1, std::max(1, maximum_)));
    value_ = accepted;
    if (accepted != number) {
        field_->setText(QString::number(accepted));
    }
}

}  // namespace tx::macro
