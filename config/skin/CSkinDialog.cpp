/*
 * A frameless dialog whose whole face is an image, and the base of the skinned dialogs. Subclasses
 * create buttons and labels from layout records. Command messages carry the control's pointer in
 * lParam and are routed to the virtual OnCommand. Enter and Escape are swallowed unless passing is
 * enabled. When draggable, a left press anywhere on the face moves the window, using the system's
 * move when it can and tracking the mouse otherwise.
 */
#include "config/skin/CSkinDialog.h"

#include "config/skin/CBitmapBtn.h"
#include "config/skin/CStaticTrans.h"
#include "config/skin/ControlMessages.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace tx::skin {

namespace {

QRect toQRect(const layout::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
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
    // The window is sized to the face image at the origin. Setting the geometry marks the window
    // as moved, which is why that flag is cleared below for owned dialogs.
    setGeometry(0, 0, face_.width(), face_.height());
    setFixedSize(face_.size());
    if (parentWidget()) {
        // A modal sub-dialog is centred over its owner when it is shown.
        setAttribute(Qt::WA_Moved, false);
    }
    update();
}

void CSkinDialog::createButton(CBitmapBtn& button, const layout::Control& control,
                               const QString& caption, const QImage& normal, const QImage& hover,
                               const QImage& pressed, const QImage& disabled, int id) {
    const layout::Rect& r = control.rect;
    button.Create(toQRect(r), this, id);
    button.SetImages(r.left, r.top, r.width(), r.height(), normal, hover, pressed, disabled);
    button.SetText(caption, 0, 1);
    if (control.kind == layout::Kind::Toggle) {
        // Only controls of Toggle kind keep a checked state.
        button.SetToggle(true);
    }
}

CStaticTrans* CSkinDialog::createLabel(const layout::Control& control, const QString& caption) {
    // Centred labels centre their text. Every other kind gets the centred-image style.
    const unsigned style = control.kind == layout::Kind::CentredLabel
                               ? CStaticTrans::kStyleCentre
                               : CStaticTrans::kStyleCentreImage;
    return new CStaticTrans(caption, style, toQRect(control.rect), this);
}

bool CSkinDialog::OnCommand(QWidget*) {
    // This returns false to mean "not handled". Subclasses return true for their own controls and
    // fall back to this otherwise.
    return false;
}

int64_t CSkinDialog::onCommandMessage(int64_t lParam) {
    // lParam carries the sending control's pointer. The result of OnCommand is ignored, and the
    // message always returns 0.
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
    QDialog::keyPressEvent(event);
}

void CSkinDialog::mousePressEvent(QMouseEvent* event) {
    // onFacePressed runs for every press and every button, before any drag starts.
    onFacePressed();
    if (draggable_ && event->button() == Qt::LeftButton) {
        QWindow* window = windowHandle();
        // If there is no native window or startSystemMove fails, the manual drag in mouseMoveEvent
        // takes over. The offset is recorded either way.
        manualDrag_ = !(window && window->startSystemMove());
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* event) {
    if (manualDrag_ && (event->buttons() & Qt::LeftButton)) {
        // Where the window system cannot move the window itself.
        move(event->globalPosition().toPoint() - dragOffset_);
    }
    QDialog::mouseMoveEvent(event);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends a manual drag, so later moves without a new press do not move the window.
    manualDrag_ = false;
    QDialog::mouseReleaseEvent(event);
}

}  // namespace tx::skin
