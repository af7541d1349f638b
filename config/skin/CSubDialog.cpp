/*
 * A skinned dialog that builds itself once, lazily, on its first show: build() runs InitSkin and
 * then OnInitDialog, guarded by built_. InitSkin reads the skin file given at construction and
 * sets the face and hover images. It creates the confirm, cancel and optional close buttons, then
 * passes the same SkinFile to buildControls for the rest. OnCommand sends clicks on those buttons
 * to OnOK or OnCancel, and Enter ends the dialog with IDOK when passesEnterEscape() allows it. The
 * add helpers make extra buttons, labels and edits; buttons made by addButton are owned in
 * buttons_.
 */
#include "config/skin/CSubDialog.h"

#include "config/skin/CBitmapBtn.h"
#include "config/skin/CClrEdit.h"
#include "config/skin/SkinFile.h"
#include "config/skin/SkinFiles.h"

#include <QKeyEvent>

namespace tx::skin {

namespace D = layout::dialog;

CSubDialog::CSubDialog(const char* skinFile, bool hasClose, QWidget* parent)
    : CSkinDialog(parent), skinFile_(skinFile), hasClose_(hasClose) {}

CSubDialog::~CSubDialog() = default;

void CSubDialog::build() {
    // The guard makes build() run its work once, so a dialog that is shown, hidden and shown again
    // does not create its buttons and controls a second time.
    if (built_) {
        return;
    }
    built_ = true;
    InitSkin();
    OnInitDialog();
}

void CSubDialog::showEvent(QShowEvent* event) {
    // Building comes before the base class handles the show, so the face and controls already
    // exist when the dialog appears.
    build();
    CSkinDialog::showEvent(event);
}

void CSubDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Return and keypad Enter both confirm. Every other key, and Enter when passesEnterEscape() is
    // false, goes to the base class.
    if (passesEnterEscape() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        done(IDOK);
        return;
    }
    CSkinDialog::keyPressEvent(event);
}

void CSubDialog::InitSkin() {
    const SkinFile skin(QString::fromLatin1(skinFile_));
    const QImage f = skin.image(files::kFace);
    QImage o = skin.image(files::kOver);
    // A skin without a hover image gets the face in its place, so hovering shows no change rather
    // than a null image.
    if (o.isNull()) {
        o = f;
    }
    setFace(f, o);
    confirm_ = std::make_unique<CBitmapBtn>();
    // Confirm and cancel get the face for all four state images. Only the close button uses the
    // hover image, for its hover and pressed states.
    createButton(*confirm_, D::kConfirm, skin.caption(D::kConfirm.key), f, f, f, f);
    cancel_ = std::make_unique<CBitmapBtn>();
    createButton(*cancel_, D::kCancel, skin.caption(D::kCancel.key), f, f, f, f);
    if (hasClose_) {
        close_ = std::make_unique<CBitmapBtn>();
        createButton(*close_, D::kClose, QString(), f, o, o, f);
    }
    // buildControls runs last, after the standard buttons exist, and reads from the same SkinFile.
    buildControls(skin);
}

// Returns true only when the control is one of the standard buttons and has been handled. A null
// or unknown control returns false, so the caller can handle it.
bool CSubDialog::OnCommand(QWidget* control) {
    if (!control) {
        return false;
    }
    if (control == confirm_.get()) {
        OnOK();
        return true;
    }
    if (control == cancel_.get() || (close_ && control == close_.get())) {
        OnCancel();
        return true;
    }
    return false;
}

CBitmapBtn* CSubDialog::addButton(const layout::Control& control, const SkinFile& skin,
                                  const QImage& normal, const QImage& hover, const QImage& pressed,
                                  const QImage& disabled, int id) {
    auto button = std::make_unique<CBitmapBtn>();
    createButton(*button, control, skin.caption(control.key), normal, hover, pressed, disabled, id);
    // buttons_ keeps ownership for the dialog's life, so the returned raw pointer stays valid as
    // long as the dialog does.
    buttons_.push_back(std::move(button));
    return buttons_.back().get();
}

CStaticTrans* CSubDialog::addLabel(const layout::Control& control, const SkinFile& skin) {
    return createLabel(control, skin.caption(control.key));
}

CClrEdit* CSubDialog::addEdit(const layout::Control& control, unsigned style, int id,
                              int textLimit) {
    const layout::Rect& r = control.rect;
    // Unlike the buttons, the edit is not kept in buttons_; it is constructed with the dialog as
    // its parent, and the caller gets a plain pointer.
    auto* edit = new CClrEdit(this);
    edit->Create(style, QRect(r.left, r.top, r.width(), r.height()), this, id);
    // White text (0xFFFFFF) on a black background (0x000000).
    edit->SetTextColour(0xFFFFFF);
    edit->SetBackColour(0x000000);
    edit->LimitText(textLimit);
    return edit;
}

}  // namespace tx::skin
