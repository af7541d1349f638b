/*
 * Edits a rapid-fire assignment. buildControls creates the slider, the two number fields and the
 * continuous toggle, and OnInitDialog loads the record when it already holds this function. Slider
 * messages and key releases in the fields keep the shown values in range, and OnOK writes rate,
 * count and interval back into the record. A count of 0 means the continuous mode, shown by a
 * checked toggle and a disabled count field.
 */
#include "config/dialogs/CGunfireDlg.h"

#include "common/ButtonFunction.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/CPngHSliderBar.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"

#include <algorithm>

namespace tx::dialogs {

namespace G = controls::layout::gunfire;

namespace {

constexpr int kMaxCount = 255;
// Parameter B is one byte of milliseconds: larger intervals cannot be
// stored, so the field keeps to what is stored.
constexpr int kMaxInterval = 255;
// The count that unchecking the continuous toggle puts back into the field.
constexpr int kToggledCount = 3;

// Keeps a field's number within 1..max, rewriting the text.
void clampField(controls::CClrEdit* field, int max) {
    // toInt gives 0 for empty or non-numeric text, so such text becomes "1"; e.g. "300" becomes
    // "255" and "0" becomes "1".
    const int n = field->text().toInt();
    if (n > max) {
        field->setText(QString::number(max));
    } else if (n <= 0) {
        field->setText(QStringLiteral("1"));
    }
}

}  // namespace

CGunfireDlg::CGunfireDlg(QWidget* parent)
    : controls::CSubDialog(controls::files::kGunfire, true, parent) {
    setDraggable(true);
    setPassEnterEscape(true);
    messageMap().bind(controls::msg::kSliderChanged,
                      [this](int64_t value, int64_t id) { return onSlider(value, id); });
    messageMap().bind(controls::msg::kEditKeyUp,
                      [this](int64_t, int64_t) { return onFieldKeyUp(); });
}

void CGunfireDlg::buildControls(const controls::SkinFile& skin) {
    for (const auto* label :
         {&G::kRateTitle, &G::kMin, &G::kMax, &G::kIntervalLabel, &G::kCountLabel}) {
        addLabel(*label, skin);
    }
    rateLabel_ = addLabel(G::kRate, skin);
    const controls::layout::Rect& s = G::kSlider.rect;
    const QString thumb =
        controls::SkinGlobals::SkinFolder() + QString::fromLatin1(controls::files::kArrow3);
    slider_ = new controls::CPngHSliderBar(this);
    slider_->Init(thumb, thumb, s.left, s.top, s.right, s.bottom, this, kSliderId);
    slider_->SetTrackImages(s.left, s.top, s.width(), s.height(), face(), hover());
    slider_->SetRange(kMinRate, kMaxRate);
    interval_ = addEdit(G::kInterval, controls::CClrEdit::ES_NUMBER, kIntervalId, 3);
    // A placeholder until OnInitDialog writes intervalValue_ over it.
    interval_->setText(QStringLiteral("10"));
    count_ = addEdit(G::kCount, controls::CClrEdit::ES_NUMBER, kCountId, 3);
    toggle_ = addButton(G::kContinuous, skin, face(), face(), hover(), face(), kToggleId);
    toggle_->SetText(skin.caption(G::kContinuous.key), G::kContinuousTextOffset, 1);
}

void CGunfireDlg::OnInitDialog() {
    // Only a record already set to rapid fire supplies the values; any other record keeps the
    // defaults 30, 0 and 10.
    if (const common::ButtonAssignment* r = record(); r && r->code == common::kCodeGunFire) {
        rate_ = r->byte5();
        countValue_ = r->paramA;
        intervalValue_ = r->paramB;
    }
    setRate(rate_);
    // The slider is positioned here because setRate only updates the label.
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
    // A count of 0 disables the field, so the continuous setting cannot be typed over, and checks
    // the toggle to match.
    count_->setEnabled(count != 0);
    toggle_->SetCheck(count == 0);
}

bool CGunfireDlg::OnCommand(QWidget* control) {
    if (control && control == toggle_) {
        // Checked gives count 0 (continuous); unchecked gives kToggledCount, 3.
        setCount(toggle_->GetCheck() ? 0 : kToggledCount);
        return true;
    }
    return controls::CSubDialog::OnCommand(control);
}

int64_t CGunfireDlg::onSlider(int64_t value, int64_t id) {
    // Slider messages with other ids are ignored.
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
        // Clamped again when written, with 0 allowed so the continuous count is kept; out-of-range
        // text cannot wrap in the byte cast.
        r->paramA = uint8_t(std::clamp(count_->text().toInt(), 0, kMaxCount));
        r->paramB = uint8_t(std::clamp(interval_->text().toInt(), 0, kMaxInterval));
        // The rate is kept to 10-200 before it is narrowed to a byte.
        r->setByte5(uint8_t(std::clamp(rate_, kMinRate, kMaxRate)));
    }
    controls::CSubDialog::OnOK();
}

}  // namespace tx::dialogs
