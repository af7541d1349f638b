/*
 * A skinned modal sub-dialog base that builds itself only once, on the first show or an explicit
 * build call. It loads its skin file, sets the face and hover pictures and creates the confirm,
 * cancel and optional close buttons. It then lets the subclass add its own controls in
 * buildControls and fill them in OnInitDialog. Before it first becomes visible it centres itself
 * over the owner's window unless something has already moved it. OnCommand and Enter route to OnOK
 * and OnCancel. At most one value menu is held in menu_, and it is destroyed on kMenuDismissed or
 * with the dialog.
 */
#include "config/controls/CSubDialog.h"

#include "common/MouseSettings.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace tx::controls {

namespace D = layout::dialog;

CSubDialog::CSubDialog(const char* skinFile, bool hasClose, QWidget* parent)
    : CSkinDialog(parent), skinFile_(skinFile), hasClose_(hasClose) {
    // Enter confirms and Escape cancels; a value menu's Escape closes it.
    setPassEnterEscape(true);
    // A value menu asks its opener to close it with kMenuDismissed; the handler destroys the menu
    // and answers 0.
    messageMap().bind(msg::kMenuDismissed, [this](int64_t, int64_t) {
        closeValueMenu();
        return int64_t{0};
    });
}

CSubDialog::~CSubDialog() {
    // The menu is owned through menu_ and its window is destroyed explicitly before the dialog
    // itself goes.
    closeValueMenu();
}

void CSubDialog::setButton(common::MouseSettings* settings, int button) {
    settings_ = settings;
    // A null settings pointer gives profile -1, which record() rejects.
    profile_ = settings ? settings->profile : -1;
    button_ = button;
}

common::ButtonAssignment* CSubDialog::record() const {
    // Every index is checked against the fixed array sizes, so a dialog run without setButton, or
    // with a button out of range, gets nullptr instead of reading outside groups or buttons.
    if (!settings_ || profile_ < 0 || profile_ >= common::MouseSettings::kProfiles || button_ < 0 ||
        button_ >= common::ProfileGroup::kButtons) {
        return nullptr;
    }
    return &settings_->groups[profile_].buttons[button_];
}

void CSubDialog::openValueMenu(QPoint topLeft, const std::vector<std::pair<QString, int>>& items) {
    // Only one value menu exists at a time; an open one is destroyed before the new one replaces
    // menu_.
    closeValueMenu();
    const QString skins = SkinGlobals::SkinFolder();
    menu_ = std::make_unique<CBmpMenu>();
    menu_->SetMenuImages(skins + files::kMenu3Normal, skins + files::kMenu1Over,
                         skins + files::kMenu1Down, skins + files::kMenu1Normal);
    menu_->SetMenuPosition(topLeft.x(), topLeft.y());
    for (const auto& [text, id] : items) {
        menu_->AppendItem(text, id);
    }
    // Create comes last, after the pictures, position and every item are set, and is passed this
    // dialog.
    menu_->Create(this);
}

void CSubDialog::closeValueMenu() {
    if (menu_) {
        menu_->DestroyWindow();
        menu_.reset();
    }
}

void CSubDialog::build() {
    // setVisible and showEvent both call build, so without this guard InitSkin would create the
    // frame buttons again and OnInitDialog would run twice.
    if (built_) {
        return;
    }
    // Set before InitSkin, so a show triggered from InitSkin or OnInitDialog returns here instead
    // of re-entering.
    built_ = true;
    InitSkin();
    // Runs after the skin and buildControls, so the subclass fills controls that already exist.
    OnInitDialog();
}

void CSubDialog::setVisible(bool visible) {
    // Only on the hidden-to-shown change; hiding, or showing an already visible dialog, leaves its
    // position and controls alone.
    if (visible && !isVisible()) {
        build();
        // move() sets WA_Moved, so a position the opener chose, or the one placed on an earlier
        // show, is kept.
        if (!testAttribute(Qt::WA_Moved)) {
            placeOverOwner();
        }
    }
    CSkinDialog::setVisible(visible);
}

void CSubDialog::showEvent(QShowEvent* event) {
    build();
    CSkinDialog::showEvent(event);
}

// Centred over the owner's window and kept on its screen, placed by the
// dialog itself before it is shown: where the window manager places new
// windows, Qt leaves the position to it and then maps the dialog's points
// to the screen from (0, 0), so the macro name list opened at (140, 90)
// instead of under its box. A move made while the dialog is being shown
// (its show event) comes too late for that.
void CSubDialog::placeOverOwner() {
    // The owner is the parent's top-level window, so a dialog whose parent is a child control
    // still centres over the whole window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner) {
        return;
    }
    const QRect over = owner->frameGeometry();
    QRect placed(QPoint(), size());
    // Example: an owner frame at (100, 100) sized 800x600 has centre (499, 399); a 300x200 dialog,
    // whose own centre is (149, 99), gets top-left (350, 300).
    placed.moveCenter(over.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        // The upper bound keeps the right edge inside the area, since right() + 1 is the first
        // column past it; with the area 0..1919 wide and the dialog 300 wide, left is at most
        // 1620. The max keeps the bounds ordered for std::clamp when the dialog is wider than the
        // area, so it starts at the area's left edge.
        placed.moveLeft(std::clamp(placed.left(), area.left(),
                                   std::max(area.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::clamp(placed.top(), area.top(),
                                  std::max(area.top(), area.bottom() + 1 - placed.height())));
    }
    // Done before the base setVisible, so the window system gets this position with the new
    // window.
    move(placed.topLeft());
}

void CSubDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Only when Enter and Escape are passed to the dialog; the key is accepted so it goes no
    // further, and Escape and every other key go to the base class.
    if (passesEnterEscape() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Enter confirms as the confirm button does, storing what is shown.
        event->accept();
        OnOK();
        return;
    }
    CSkinDialog::keyPressEvent(event);
}

void CSubDialog::InitSkin() {
    // SkinFile puts the program folder in front of this relative path; skinFile_ is read as
    // Latin-1.
    const SkinFile skin(QString::fromLatin1(skinFile_));
    const QImage f = skin.image(files::kFace);
    QImage o = skin.image(files::kOver);
    // A skin without a hover picture uses the face for hover, so the close button looks the same
    // when hovered.
    if (o.isNull()) {
        o = f;
    }
    setFace(f, o);
    confirm_ = std::make_unique<CBitmapBtn>();
    // Confirm and cancel take the face for all four states, so they look the same hovered, pressed
    // or disabled; only the close button uses the hover picture, for hover and pressed.
    createButton(*confirm_, D::kConfirm, skin.caption(D::kConfirm.key), f, f, f, f);
    cancel_ = std::make_unique<CBitmapBtn>();
    createButton(*cancel_, D::kCancel, skin.caption(D::kCancel.key), f, f, f, f);
    if (hasClose_) {
        close_ = std::make_unique<CBitmapBtn>();
        createButton(*close_, D::kClose, QString(), f, o, o, f);
    }
    // Runs after the frame buttons exist, so a subclass can already reach them through
    // confirmButton() and the like.
    buildControls(skin);
}

bool CSubDialog::OnCommand(QWidget* control) {
    // A null or unmatched control returns false, leaving the command unhandled here.
    if (!control) {
        return false;
    }
    if (control == confirm_.get()) {
        OnOK();
        return true;
    }
    // The close button, when there is one, cancels exactly as cancel does.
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
    // The dialog keeps ownership in buttons_, so the returned pointer stays valid for the dialog's
    // life; OnCommand here does not match these buttons.
    buttons_.push_back(std::move(button));
    return buttons_.back().get();
}

CStaticTrans* CSubDialog::addLabel(const layout::Control& control, const SkinFile& skin) {
    // A control with key 0 gets an empty caption, since SkinFile::caption makes no lookup for 0.
    return createLabel(control, skin.caption(control.key));
}

CClrEdit* CSubDialog::addEdit(const layout::Control& control, unsigned style, int id,
                              int textLimit) {
    const layout::Rect& r = control.rect;
    // The edit is given the dialog as parent instead of being kept in buttons_ or a member.
    auto* edit = new CClrEdit(this);
    // QRect's constructor takes a width and height, so layout::Rect's width() and height() are
    // passed rather than its right and bottom.
    edit->Create(style, QRect(r.left, r.top, r.width(), r.height()), this, id);
    edit->SetTextColour(0xFFFFFF);
    edit->SetBackColour(0x000000);
    edit->LimitText(textLimit);
    return edit;
}

}  // namespace tx::controls
