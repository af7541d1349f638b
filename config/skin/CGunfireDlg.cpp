/*
 * Edits a button's rapid-fire setting. A slider sets the rate, a field sets the interval and a
 * field or a Hold toggle sets the count, where a count of 0 means Hold. Values are read from the
 * button's record only when its code is gun-fire. Each key release in a field clamps both fields
 * to 1..255. OK writes the count, interval and rate back into the record before the base dialog
 * closes.
 */
#include "config/skin/CGunfireDlg.h"

#include "common/ButtonFunction.h"
#include "config/skin/CBitmapBtn.h"
#include "config/skin/CClrEdit.h"
#include "config/skin/CPngHSliderBar.h"
#include "config/skin/CStaticTrans.h"
#include "config/skin/ControlMessages.h"
#include "config/skin/SkinFile.h"
#include "config/skin/SkinFiles.h"
#include "config/skin/SkinGlobals.h"

#include <algorithm>

namespace tx::skin {

namespace G = layout::gunfire;

namespace {

// The count is written into a single byte, paramA.
constexpr int kMaxCount = 255;
// Parameter B is one byte of milliseconds: larger intervals cannot be
// stored, so the field keeps to what is stored.
constexpr int kMaxInterval = 255;
// This is the count restored when Hold is switched off.
constexpr int kToggledCount = 3;

// Keeps a field's number within 1..max, rewriting the text.
void clampField(CClrEdit* field, int max) {
    // Empty or non-numeric text reads as 0 and becomes "1". For example, "300" becomes "255".
    const int n = field->text().toInt();
    if (n > max) {
        field->setText(QString::number(max));
    } else if (n <= 0) {
        field->setText(QStringLiteral("1"));
    }
}

}  // namespace

CGunfireDlg::CGunfireDlg(QWidget* parent) : CSubDialog(files::kGunfire, true, parent) {
    setDraggable(true);
    setPassEnterEscape(true);
    // Only slider messages carrying kSliderId change the rate. The edit-key-up message is bound
    // without looking at its key or id.
    messageMap().bind(msg::kSliderChanged,
                      [this](int64_t value, int64_t id) { return onSlider(value, id); });
    messageMap().bind(msg::kEditKeyUp, [this](int64_t, int64_t) { return onFieldKeyUp(); });
}

void CGunfireDlg::buildControls(const SkinFile& skin) {
    for (const auto* label :
         {&G::kRateTitle, &G::kMin, &G::kMax, &G::kIntervalLabel, &G::kCountLabel}) {
        addLabel(*label, skin);
    }
    rateLabel_ = addLabel(G::kRate, skin);
    const layout::Rect& s = G::kSlider.rect;
    const QString thumb = SkinGlobals::SkinFolder() + QString::fromLatin1(files::kArrow3);
    // The same image serves as the thumb in both of its states.
    slider_ = new CPngHSliderBar(this);
    slider_->Init(thumb, thumb, s.left, s.top, s.right, s.bottom, this, kSliderId);
    slider_->SetTrackImages(s.left, s.top, s.width(), s.height(), face(), hover());
    slider_->SetRange(kMinRate, kMaxRate);
    interval_ = addEdit(G::kInterval, CClrEdit::ES_NUMBER, kIntervalId, 3);
    // This "10" is only the starting text. OnInitDialog later replaces it with the stored or
    // default interval.
    interval_->setText(QStringLiteral("10"));
    count_ = addEdit(G::kCount, CClrEdit::ES_NUMBER, kCountId, 3);
    toggle_ = addButton(G::kContinuous, skin, face(), face(), hover(), face(), kToggleId);
    toggle_->SetText(skin.caption(G::kContinuous.key), G::kContinuousTextOffset, 1);
}

void CGunfireDlg::OnInitDialog() {
    // For a record of any other code, or for no record, the defaults already held in rate_,
    // countValue_ and intervalValue_ are shown.
    if (const common::ButtonAssignment* r = record(); r && r->code == common::kCodeGunFire) {
        rate_ = r->byte5();
        countValue_ = r->paramA;
        intervalValue_ = r->paramB;
    }
    setRate(rate_);
    slider_->SetPos(rate_);
    setCount(countValue_);
    interval_->setText(QString::number(intervalValue_));
}

void CGunfireDlg::setRate(int rate) {
    rate_ = rate;
    rateLabel_->setText(QString::number(rate));
}

void CGunfireDlg::setCount(int count) {
    countValue_ = count;
    count_->setText(QString::number(count));
    // A count of 0 is Hold. The count field is disabled and the toggle is checked, so the two
    // always agree.
    count_->setEnabled(count != 0);
    toggle_->SetCheck(count == 0);
}

bool CGunfireDlg::OnCommand(QWidget* control) {
    if (control && control == toggle_) {
        // The toggle's new state decides the count. Checking it sets 0, and unchecking it sets 3.
        setCount(toggle_->GetCheck() ? 0 : kToggledCount);
        return true;
    }
    return CSubDialog::OnCommand(control);
}

int64_t CGunfireDlg::onSlider(int64_t value, int64_t id) {
    if (id == kSliderId) {
        setRate(int(value));
        slider_->update();
    }
    return 0;
}

int64_t CGunfireDlg::onFieldKeyUp() {
    // Both fields, whichever had the key; with Hold on the count stays 0,
    // as the toggle shows.
    if (!toggle_->GetCheck()) {
        clampField(count_, kMaxCount);
    }
    clampField(interval_, kMaxInterval);
    return 0;
}

void CGunfireDlg::OnOK() {
    if (common::ButtonAssignment* r = record()) {
        // Unlike clampField, these clamps allow 0, so a field left at 0 by Hold is stored as 0.
        // Without a record nothing is written, but the dialog still closes.
        r->paramA = uint8_t(std::clamp(count_->text().toInt(), 0, kMaxCount));
        r->paramB = uint8_t(std::clamp(interval_->text().toInt(), 0, kMaxInterval));
        r->setByte5(uint8_t(std::clamp(rate_, kMinRate, kMaxRate)));
    }
    CSubDialog::OnOK();
}

}  // namespace tx::skin
