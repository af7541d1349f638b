/*
 * Gives skinned, frameless dialogs their shared behaviour. The face image sets the window's size
 * and is painted under the controls. Helpers place controls and cut them from skin pictures, and
 * WM_COMMAND messages are turned back into the sending control for OnCommand. A press on the face
 * may start a move: once the pointer passes the drag distance, the shared SystemMove is asked to
 * move the window, and if that fails the dialog follows the pointer itself until the button is
 * released. Enter and Escape are swallowed unless passEnterEscape_ is set.
 */
#include "config/controls/CSkinDialog.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace tx::controls {

namespace {

QRect toQRect(const layout::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// One SystemMove is shared by every skinned dialog. It is made from the window system's default on
// first use and replaced only through setSystemMove.
SystemMove& systemMove() {
    static SystemMove move = SystemMove::windowSystem();
    return move;
}

}  // namespace

CSkinDialog::CSkinDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), MessageReceiver(this) {
    // The face covers the whole window: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    messageMap().bind(msg::WM_COMMAND,
                      [this](int64_t, int64_t lParam) { return onCommandMessage(lParam); });
}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::setFace(const QImage& face, const QImage& hover) {
    face_ = face;
    hover_ = hover;
    // The window sits at (0, 0) and is fixed at the face's size, so the face drawn over rect() is
    // never scaled.
    setGeometry(0, 0, face_.width(), face_.height());
    setFixedSize(face_.size());
    if (parentWidget()) {
        // A modal sub-dialog is centred over its owner when it is shown.
        setAttribute(Qt::WA_Moved, false);
    }
    update();
}

void CSkinDialog::createButton(CBitmapBtn& button, const layout::Control& control,
                               const QString& caption, const SkinPicture& normal,
                               const SkinPicture& hover, const SkinPicture& pressed,
                               const SkinPicture& disabled, int id) {
    const layout::Rect& r = control.rect;
    button.Create(toQRect(r), this, id);
    // The control's own rectangle doubles as the cut-out origin, so each button shows the part of
    // the skin pictures at the spot it covers on the face.
    button.SetImages(r.left, r.top, r.width(), r.height(), normal, hover, pressed, disabled);
    button.SetText(caption, 0, 1);
    if (control.kind == layout::Kind::Toggle) {
        button.SetToggle(true);
    }
    // The picture-only window buttons still have a name to announce.
    if (control.kind == layout::Kind::Close) {
        button.setAccessibleName(QStringLiteral("Close"));
    } else if (control.kind == layout::Kind::Minimise) {
        button.setAccessibleName(QStringLiteral("Minimise"));
    }
}

CStaticTrans* CSkinDialog::createLabel(const layout::Control& control, const QString& caption) {
    const unsigned style = control.kind == layout::Kind::CentredLabel
                               ? CStaticTrans::kStyleCentre
                               : CStaticTrans::kStyleCentreImage;
    // The label is parented to this dialog, so Qt deletes it with the window.
    return new CStaticTrans(caption, style, toQRect(control.rect), this);
}

bool CSkinDialog::OnCommand(QWidget*) {
    return false;
}

int64_t CSkinDialog::onCommandMessage(int64_t lParam) {
    // lParam carries the sending control's pointer. OnCommand's result is dropped, and the message
    // always answers 0.
    auto* control = reinterpret_cast<QWidget*>(lParam);
    OnCommand(control);
    return 0;
}

void CSkinDialog::paintFace(QPainter& painter) {
    if (!face_.isNull()) {
        painter.drawImage(rect(), face_);
    }
}

void CSkinDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFace(painter);
}

void CSkinDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enterOrEscape =
        key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    if (enterOrEscape && !passEnterEscape_) {
        // Neither confirms nor closes a skinned dialog.
        event->accept();
        return;
    }
    // Other keys, and Enter or Escape when passed, go to QDialog, which may accept or reject the
    // dialog.
    QDialog::keyPressEvent(event);
}

void CSkinDialog::setSystemMove(SystemMove move) {
    // If either callback is empty, the window system's default is restored rather than a half-set
    // move being stored.
    systemMove() = move.start && move.cancel ? std::move(move) : SystemMove::windowSystem();
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    // The hook runs on every press, whatever the button, before the drag check.
    onFacePressed();
    if (draggable_ && event->button() == Qt::LeftButton) {
        drag_ = Drag::Pressed;
        pressPosition_ = event->globalPosition().toPoint();
        // dragOffset_ is the press relative to the frame's top-left, so a manual move keeps the
        // same point of the face under the pointer.
        dragOffset_ = pressPosition_ - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pointer = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        // A move without the left button held means the release went elsewhere, so the drag ends
        // here.
        endDrag();
    } else if (drag_ == Drag::Pressed &&
               (pointer - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        QWindow* window = windowHandle();
        // A missing window handle or a failed start falls back to Drag::Manual.
        drag_ = window && systemMove().start(*window, pressPosition_) ? Drag::System : Drag::Manual;
    }
    if (drag_ == Drag::Manual) {
        // Where the window system cannot move the window itself.
        move(pointer - dragOffset_);
    }
    QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        endDrag();
    }
    QDialog::mouseReleaseEvent(event);
}

void CSkinDialog::endDrag() {
    // A release that reaches this window means the window manager did not
    // take the drag (yet): make sure it never starts one after the fact.
    if (drag_ == Drag::System && windowHandle()) {
        systemMove().cancel(*windowHandle());
    }
    drag_ = Drag::None;
}

}  // namespace tx::controls
