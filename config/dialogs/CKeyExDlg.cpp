/*
 * Captures one key for a mouse button. OnInitDialog loads the stored key from keys[0] (release bit
 * and flag bits) and keys[1] (the key's usage), and OnKey clears the list on each press so PushKey
 * accepts the newest key. ShowKeys lists the pressed entries, and OnOK packs the entry back into
 * the same two bytes.
 */
#include "config/dialogs/CKeyExDlg.h"

#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/keys/KeyTables.h"
#include "config/macro/CVelmorMacroDisplay.h"

#include <cstring>

namespace tx::dialogs {

namespace {

constexpr uint8_t kReleasedBit = 0x80;
constexpr uint8_t kExtraBits = 0x7F;

}  // namespace

CKeyExDlg::CKeyExDlg(QWidget* parent)
    : CBaseKeyPressDlg(controls::files::kSingleKey, true, parent) {}

CKeyExDlg::~CKeyExDlg() = default;

void CKeyExDlg::buildControls(const controls::SkinFile&) {
    createLabel(controls::layout::singlekey::kGuide,
                controls::SkinGlobals::text("DIALOGS", "KEYGUIDE"));
    const controls::layout::Rect& r = controls::layout::singlekey::kKeyDisplay.rect;
    display_ = new macro::CVelmorMacroDisplay(this);
    display_->Create(QRect(r.left, r.top, r.width(), r.height()), this);
}

void CKeyExDlg::OnInitDialog() {
    setStarted(false);
    clearKeys();
    const common::ButtonAssignment* r = record();
    // paramB counts the stored keys, and a single stored key is read.
    if (r && r->paramB == 1) {
        const uint8_t flags = r->keys[0];
        setKeys({{keys::KeyTables::KeyOfUsage(r->keys[1]),
                  flags & kReleasedBit ? kReleased : kPressed, flags & kExtraBits}});
        display_->SetHighlight(true);
    }
    ShowKeys();
}

void CKeyExDlg::OnKey(int kind, int key, int flags) {
    if (kind == kPressed) {
        // Single-key mode: the newest key replaces the previous one.
        clearKeys();
        // The first press of the session removes the highlight that marks the stored key.
        if (!started()) {
            display_->SetHighlight(false);
        }
    }
    PushKey(kind, key, flags);
}

void CKeyExDlg::ShowKeys() {
    QString text;
    for (const KeyEvent& e : keys()) {
        // A stored key whose release bit was set stays in the list but is not shown.
        if (e.kind != kPressed) {
            continue;
        }
        text += keys::KeyTables::ShortName(e.key);
        if (e.extra != 0) {
            // The flag bits count in units of 2 ms; e.g. 5 shows as "(10ms)". Captured keys have 0
            // and show no time.
            text += QStringLiteral("(%1ms)").arg(2 * e.extra);
        }
        text += QLatin1Char(' ');
    }
    display_->SetText(text);
}

void CKeyExDlg::OnOK() {
    if (common::ButtonAssignment* r = record()) {
        const int count = keys().empty() ? 0 : 1;
        r->paramA = 1;
        r->paramB = uint8_t(count);
        // Cleared first so no byte of an earlier assignment remains beyond the two written.
        std::memset(r->keys, 0, sizeof r->keys);
        if (count) {
            const KeyEvent& e = keys().front();
            r->keys[0] = uint8_t((e.extra & kExtraBits) | (e.kind == kReleased ? kReleasedBit : 0));
            r->keys[1] = uint8_t(keys::KeyTables::Usage(e.key));
        }
        r->code = count ? common::kCodeKey : common::kCodeOff;
    }
    CBaseKeyPressDlg::OnOK();
}

}  // namespace tx::dialogs
