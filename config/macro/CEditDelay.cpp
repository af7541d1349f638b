#include "config/macro/CEditDelay.h"

#include "config/skin/CClrEdit.h"
#include "config/skin/CStaticTrans.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"

#include <algorithm>

namespace tx::keys {

namespace S = skin::layout::singlekey;

CEditDelay::CEditDelay(QWidget* parent) : CSubDialog(skin::files::kSingleKey, true, parent) {}

void CEditDelay::buildControls(const skin::SkinFile& skin) {
    createLabel(S::kDelayCaption, caption_);
    for (const auto* label : {&S::kDelayValueLabel, &S::kDelayUnitLabel}) {
        addLabel(*label, skin);
    }
    // The limit itself, not only that there is one.
    createLabel(S::kDelayHint,
                skin::SkinGlobals::text("DIALOGS", "DELAYLIMIT").arg(std::max(1, maximum_)));
    field_ = addEdit(S::kDelayField, skin::CClrEdit::ES_NUMBER | skin::CClrEdit::ES_CENTER, 0, 0);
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

}  // namespace tx::keys
