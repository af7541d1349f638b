/*
 * Edits a multi-shot assignment. setButton reads the record's byte 5 to choose a mouse source or
 * the keyboard, and OnInitDialog fills count, interval and the source field. The selector's menu
 * switches the source, and OnOK writes count, interval, function code and source code back. For a
 * mouse source byte 5 is one of three fixed codes; for the keyboard it is the key's usage.
 * sourceCode_ is the value OnOK stores.
 */
#include "config/dialogs/CXShoot.h"

#include "common/ButtonFunction.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFiles.h"
#include "config/keys/KeyTables.h"

#include <cstring>

namespace tx::dialogs {

namespace X = controls::layout::xshoot;

namespace {

// The source menu opens this many pixels left of the selector's left edge.
constexpr int kMenuLeftShift = 68;
constexpr int kMaxNumber = 255;

struct MouseSource {
    int source;
    uint8_t code;
    const char* text;
};

constexpr MouseSource kMouseSources[] = {
    {CXShoot::kLeft, CXShoot::kLeftCode, "Left"},
    {CXShoot::kRight, CXShoot::kRightCode, "Right"},
    {CXShoot::kMiddle, CXShoot::kMiddleCode, "Middle"},
};

// Linear search of the three mouse rows; it returns null for kKeyboard or any other value.
const MouseSource* bySource(int source) {
    for (const MouseSource& m : kMouseSources) {
        if (m.source == source) {
            return &m;
        }
    }
    return nullptr;
}

// Null when byte 5 holds no mouse code, which setButton takes as a keyboard key, 0 included.
const MouseSource* byCode(uint8_t code) {
    for (const MouseSource& m : kMouseSources) {
        if (m.code == code) {
            return &m;
        }
    }
    return nullptr;
}

// A keyboard source's character; empty for none.
QString keyText(uint8_t usage) {
    return usage ? keys::KeyTables::LayoutCharacter(keys::KeyTables::KeyOfUsage(usage)) : QString();
}

// The field's number, 1 when outside 1-255.
uint8_t fieldByte(const controls::CClrEdit* field) {
    const int n = field->text().toInt();
    // E.g. "0", "300" or empty text all give 1.
    return uint8_t(n >= 1 && n <= kMaxNumber ? n : 1);
}

}  // namespace

CXShoot::CXShoot(QWidget* parent) : controls::CSubDialog(controls::files::kXshoot, true, parent) {
    messageMap().bind(controls::msg::kMenuPicked,
                      [this](int64_t, int64_t l) { return onMenuPicked(l); });
}

void CXShoot::setButton(common::MouseSettings* settings, int button) {
    controls::CSubDialog::setButton(settings, button);
    const common::ButtonAssignment* r = record();
    // Without a record, byte 5 counts as 0, which selects the keyboard.
    const uint8_t code = r ? r->byte5() : 0;
    if (const MouseSource* m = byCode(code)) {
        source_ = m->source;
        sourceCode_ = m->code;
    } else {
        source_ = kKeyboard;
    }
}

void CXShoot::buildControls(const controls::SkinFile& skin) {
    for (const controls::layout::Control& label : X::kLabels) {
        addLabel(label, skin);
    }
    interval_ =
        addEdit(X::kInterval, controls::CClrEdit::ES_NUMBER | controls::CClrEdit::ES_CENTER, 0, 3);
    count_ =
        addEdit(X::kCount, controls::CClrEdit::ES_NUMBER | controls::CClrEdit::ES_CENTER, 0, 3);
    // One typed character; longer texts are the mouse buttons' names, which
    // a limit on the field would cut.
    sourceField_ = addEdit(X::kSource, controls::CClrEdit::ES_CENTER, 0, 0);
    for (controls::CClrEdit* field : {interval_, count_, sourceField_}) {
        field->SetTextColour(0x000000);
        field->SetBackColour(0xFFFFFF);
    }
    selector_ = addButton(X::kSourceSelector, skin, face(), face(), face(), face());
}

void CXShoot::OnInitDialog() {
    const common::ButtonAssignment* r = record();
    if (r && r->code == common::kCodeRapidFire) {
        count_->setText(QString::number(r->paramA));
        interval_->setText(QString::number(r->paramB));
        // Byte 5 is the key's usage here. It also becomes the remembered key, so switching to a
        // mouse source and back keeps it.
        if (source_ == kKeyboard) {
            sourceCode_ = r->byte5();
            keyCode_ = r->byte5();
            sourceField_->setText(keyText(keyCode_));
        }
    } else if (source_ == kKeyboard) {
        // Nothing says what to fire yet: start from the left button, so a
        // confirmation stores what the dialog shows.
        source_ = kLeft;
    }
    if (source_ != kKeyboard) {
        // Fills the field with the mouse button's name and disables typing in it.
        setMouseSource(source_);
    }
    // Connected only after the fields are filled, so loading the record runs neither the clamping
    // nor the key lookup.
    connect(count_, &QLineEdit::textChanged, this, [this] { numberChanged(count_); });
    connect(interval_, &QLineEdit::textChanged, this, [this] { numberChanged(interval_); });
    connect(sourceField_, &QLineEdit::textChanged, this, [this] { sourceTextChanged(); });
}

void CXShoot::setMouseSource(int source) {
    const MouseSource* m = bySource(source);
    source_ = source;
    sourceCode_ = m->code;
    sourceField_->setText(QString::fromLatin1(m->text));
    sourceField_->setEnabled(false);
}

bool CXShoot::OnCommand(QWidget* control) {
    if (control && control == selector_) {
        std::vector<std::pair<QString, int>> sources;
        for (const MouseSource& m : kMouseSources) {
            sources.emplace_back(QString::fromLatin1(m.text), m.source);
        }
        // Keyboard is not a table row, so it is added last with its own id.
        sources.emplace_back(QStringLiteral("Keyboard"), kKeyboard);
        openValueMenu(selector_->mapToGlobal(QPoint(-kMenuLeftShift, selector_->height())),
                      sources);
        return true;
    }
    return controls::CSubDialog::OnCommand(control);
}

void CXShoot::onFacePressed() {
    closeValueMenu();
}

int64_t CXShoot::onMenuPicked(int64_t lParam) {
    closeValueMenu();
    const int id = controls::msg::highWord(lParam);
    // Mouse ids are found in the table and the keyboard id is not, hence the separate branch;
    // other ids change nothing.
    if (bySource(id)) {
        setMouseSource(id);
    } else if (id == kKeyboard) {
        // The keyboard key known so far, shown as what a confirmation stores;
        // without one, a key must be typed first.
        source_ = kKeyboard;
        sourceCode_ = keyCode_;
        // Signals are blocked so the text change does not reach sourceTextChanged, which leaves
        // sourceCode_ at keyCode_.
        sourceField_->blockSignals(true);
        sourceField_->setText(keyText(keyCode_));
        sourceField_->blockSignals(false);
        sourceField_->setEnabled(true);
        sourceField_->setFocus();
    }
    return 0;
}

void CXShoot::numberChanged(controls::CClrEdit* field) {
    const int n = field->text().toInt();
    if (n > kMaxNumber) {
        // setText re-enters this slot, but the value is then in range; e.g. "999" becomes "255",
        // and empty text or "0" becomes "1".
        field->setText(QString::number(kMaxNumber));
    } else if (n <= 0) {
        field->setText(QStringLiteral("1"));
    }
}

void CXShoot::sourceTextChanged() {
    const QString text = sourceField_->text();
    if (source_ != kKeyboard || text.isEmpty()) {
        return;
    }
    // Only the first character counts. Cutting the text re-enters this slot with one character,
    // which is then looked up; e.g. pasting "ab" keeps "a".
    if (text.size() > 1) {
        sourceField_->setText(text.left(1));
        return;
    }
    // The character is turned into a key by the current layout, then into the usage byte that is
    // stored as byte 5.
    const int usage = keys::KeyTables::Usage(keys::KeyTables::KeyOfCharacter(text[0]));
    sourceCode_ = uint8_t(usage);
    keyCode_ = sourceCode_;
}

void CXShoot::OnOK() {
    if (source_ == kKeyboard && sourceCode_ == 0) {
        // No key to fire yet: the dialog stays open for one.
        sourceField_->setFocus();
        return;
    }
    if (common::ButtonAssignment* r = record()) {
        r->paramA = fieldByte(count_);
        r->paramB = fieldByte(interval_);
        r->code = common::kCodeRapidFire;
        // The key bytes are zeroed, and byte 5 alone carries the source.
        std::memset(r->keys, 0, sizeof r->keys);
        r->setByte5(sourceCode_);
    }
    controls::CSubDialog::OnOK();
}

}  // namespace tx::dialogs
