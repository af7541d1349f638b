/*
 * Implements the skin push button. look() picks one picture and one caption colour from the
 * enabled, toggle, checked, pressed and hover flags. A left press sets pressed_; the release
 * reports a click to the parent as WM_COMMAND only if the press began on the button and the
 * release lands inside it, while a toggle flips and reports on any left release. Moves, enters and
 * leaves update hover and are posted on to the parent as screen points with the left button's
 * state. textMode() chooses how the caption is drawn: the plain mode centres, offsets or turns it,
 * and the other modes lay it out through CaptionLayout.
 */
#include "config/controls/CBitmapBtn.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/FocusMark.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"
#include "platform/MessageReceiver.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tx::controls {

namespace {

// The skin's caption colours (0x00BBGGRR values in Windows terms), as RGB.
const QColor kNormalText(255, 255, 255);
const QColor kHoverText(200, 200, 0);
const QColor kPressedText(255, 255, 0);
const QColor kDisabledText(100, 100, 100);

// Each coordinate is cut to 16 bits before packing, so only its low 16 bits reach the parent.
int64_t packScreenPoint(const QPoint& p) {
    return msg::makeLong(static_cast<int16_t>(p.x()), static_cast<int16_t>(p.y()));
}

}  // namespace

CBitmapBtn::CBitmapBtn(QWidget* parent)
    : QWidget(parent), colours_{kNormalText, kHoverText, kPressedText, kDisabledText} {
    // Mouse tracking delivers moves with no button held, which hover and forwarding to the parent
    // depend on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Pictures may be partly transparent (plainFace leaves the corners clear), so the parent has
    // to paint behind the button.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

CBitmapBtn::~CBitmapBtn() = default;

void CBitmapBtn::Create(const QRect& rect, QWidget* parent, int id) {
    id_ = id;
    if (parent != parentWidget()) {
        setParent(parent);
    }
    setGeometry(rect);
    show();
}

void CBitmapBtn::SetImages(int x, int y, int width, int height, const SkinPicture& normal,
                           const SkinPicture& hover, const SkinPicture& pressed,
                           const SkinPicture& disabled) {
    // Each state gets its own crop of the same rectangle, stored in Look's order (normal, hover,
    // pressed, disabled), which currentPicture relies on.
    pictures_[0] = normal.cropped(x, y, width, height);
    pictures_[1] = hover.cropped(x, y, width, height);
    pictures_[2] = pressed.cropped(x, y, width, height);
    pictures_[3] = disabled.cropped(x, y, width, height);
    update();
}

void CBitmapBtn::SetText(const QString& caption, int xOffset, int orientation) {
    caption_ = caption;
    // Screen readers announce the caption (a name given on purpose stays).
    if (!caption.isEmpty() && (accessibleName().isEmpty() || accessibleName() == namedAs_)) {
        namedAs_ = caption.simplified();
        setAccessibleName(namedAs_);
    }
    xOffset_ = xOffset;
    orientation_ = orientation;
    update();
}

void CBitmapBtn::SetCheck(bool checked) {
    if (checked_ != checked) {
        checked_ = checked;
        update();
    }
}

void CBitmapBtn::SetTextRectCentred(int left, int top, int right, int bottom) {
    // right and bottom are exclusive edges, while QRect's corner form is inclusive. Example: (10,
    // 5, 110, 25) gives a rectangle 100 wide and 20 high.
    textRect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    wrappedCentred_ = true;
}

void CBitmapBtn::SetTextRectLeft(int left, int top, int right, int bottom) {
    textRect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    wrappedLeft_ = true;
}

void CBitmapBtn::SetTextRectSingleLine(int left, int top, int right, int bottom) {
    textRect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    singleLine_ = true;
}

CBitmapBtn::TextMode CBitmapBtn::textMode() const {
    if (wrappedLeft_) {
        return TextMode::WrappedLeft;
    }
    if (wrappedCentred_) {
        return TextMode::WrappedCentred;
    }
    return singleLine_ ? TextMode::SingleLine : TextMode::Plain;
}

void CBitmapBtn::SetTextColours(QColor normal, QColor hover, QColor pressed, QColor disabled) {
    colours_[0] = normal;
    colours_[1] = hover;
    colours_[2] = pressed;
    colours_[3] = disabled;
    update();
}

CBitmapBtn::Look CBitmapBtn::look() const {
    const bool disabled = !isEnabled();
    // Non-toggles rank checked or pressed over hover, and hover over disabled.
    if (toggle_) {
        // A toggle shows only normal, checked (pressed) and disabled.
        if (disabled) {
            return Look::Disabled;
        }
        return checked_ ? Look::Pressed : Look::Normal;
    }
    if (checked_ || pressed_) {
        return Look::Pressed;
    }
    if (hover_) {
        return Look::Hover;
    }
    return disabled ? Look::Disabled : Look::Normal;
}

const QImage& CBitmapBtn::currentPicture() const {
    // Look's value indexes pictures_ and colours_ directly, so the enum's order must match the
    // order SetImages and SetTextColours fill them in.
    return pictures_[static_cast<int>(look())].image();
}

QColor CBitmapBtn::currentTextColour() const {
    return colours_[static_cast<int>(look())];
}

void CBitmapBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& picture = currentPicture();
    // With no picture set, the parent's background shows through, and the caption is still drawn.
    if (!picture.isNull()) {
        painter.drawImage(rect(), picture);
    }
    if (!caption_.isEmpty()) {
        drawCaption(painter, currentTextColour());
    }
    if (showsFocusMark()) {
        FocusMark::paint(painter, rect());
    }
}

std::vector<CaptionLine> CBitmapBtn::captionLines() const {
    if (caption_.isEmpty()) {
        return {};
    }
    // The same font as drawCaption, so the reported lines match the painted ones.
    const QFont font = SkinGlobals::interfaceFont(fontHeight_);
    switch (textMode()) {
        case TextMode::WrappedLeft:
        case TextMode::WrappedCentred:
            return CaptionLayout::wrapped(caption_, font, textRect_);
        case TextMode::SingleLine:
            return {CaptionLayout::singleLine(caption_, font, textRect_)};
        case TextMode::Plain:
            break;
    }
    return {};
}

void CBitmapBtn::drawCaption(QPainter& painter, const QColor& colour) const {
    painter.setFont(SkinGlobals::interfaceFont(fontHeight_));
    painter.setPen(colour);
    const TextMode mode = textMode();
    if (mode == TextMode::Plain) {
        QString text = caption_;
        // The plain mode draws the whole caption in one drawText call at a point, after "\r\n" is
        // turned into "\n".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        drawPlainCaption(painter, text);
        return;
    }
    // Only wrapped-left aligns each line to the left of its rectangle; wrapped-centred and
    // single-line centre it.
    const Qt::Alignment across = mode == TextMode::WrappedLeft ? Qt::AlignLeft : Qt::AlignHCenter;
    for (const CaptionLine& line : captionLines()) {
        painter.drawText(line.rect,
                         across | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         line.text);
    }
}

void CBitmapBtn::drawPlainCaption(QPainter& painter, const QString& text) const {
    const QFontMetrics metrics(painter.font());
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    const int w = width(), h = height();
    // Example for an upward caption 40 wide and 14 high on a button 30 wide and 100 high: the
    // origin lands at (8, 70), and the text runs up to y 30, centred both ways.
    if (orientation_ == 2 || orientation_ == 3) {
        // Turned text: the text's own origin moves to (x, y), then turns.
        const bool up = orientation_ == 2;
        const int x = up ? w / 2 - cy / 2 : w / 2 + cy / 2;
        const int y = up ? h / 2 + cx / 2 : h / 2 - cx / 2;
        painter.save();
        painter.translate(x, y);
        painter.rotate(up ? -90 : 90);
        painter.drawText(QPoint(0, metrics.ascent()), text);
        painter.restore();
        return;
    }
    // Example: with w 100 and cx 40, x is 30. A non-zero xOffset_ replaces x, while y stays
    // centred.
    int x = w / 2 - cx / 2;
    const int y = h / 2 - cy / 2;
    if (xOffset_ != 0) {
        x = xOffset_;
    }
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void CBitmapBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only the left button presses, and any other button leaves the look unchanged.
        pressed_ = true;
        update();
    }
}

void CBitmapBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (toggle_) {
        // A toggle flips on any left release, even one outside the button or without a press seen
        // here.
        checked_ = !checked_;
        // repaint() paints at once, so the flipped look is on screen before the parent's handler
        // runs.
        repaint();
        notifyClick();
        return;
    }
    update();
    // Dragging off the button before releasing cancels the click.
    if (wasPressed && rect().contains(event->position().toPoint())) {
        notifyClick();
    }
}

void CBitmapBtn::Activate() {
    // A disabled button ignores Activate, so a keyboard or programmatic activation does nothing
    // while it is disabled.
    if (!isEnabled()) {
        return;
    }
    if (toggle_) {
        checked_ = !checked_;
        repaint();
    }
    notifyClick();
}

void CBitmapBtn::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Without the mark (the focus came with a click or the window's
    // opening) Enter stays the dialog's, and Space does nothing unseen.
    if (activates && showsFocusMark() && !event->isAutoRepeat()) {
        // Auto-repeats fall through to QWidget, so holding Space or Enter clicks only once.
        event->accept();
        Activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CBitmapBtn::focusInEvent(QFocusEvent* event) {
    // FocusMark recomputes the mark from the incoming focus event.
    focusMark_ = FocusMark::afterFocusIn(focusMark_, *event);
    update();
    QWidget::focusInEvent(event);
}

void CBitmapBtn::notifyClick() {
    // The message carries id_ with BN_CLICKED packed by makeLong, and the button's own pointer, so
    // the parent can tell which control clicked.
    platform::sendMessage(parentWidget(), msg::WM_COMMAND,
                          msg::makeLong(id_, static_cast<int>(msg::BN_CLICKED)),
                          reinterpret_cast<int64_t>(static_cast<QWidget*>(this)));
}

void CBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
    track(event->position().toPoint(), event->globalPosition().toPoint(), event->buttons());
}

void CBitmapBtn::enterEvent(QEnterEvent* event) {
    // Enter events carry no button state, so the application's current buttons stand in.
    track(event->position().toPoint(), event->globalPosition().toPoint(),
          QGuiApplication::mouseButtons());
}

void CBitmapBtn::track(const QPoint& local, const QPoint& global, Qt::MouseButtons buttons) {
    const bool leftHeld = buttons & Qt::LeftButton;
    // Dragged in from elsewhere with the button held: neither hover nor
    // forwarding.
    if (leftHeld && !hover_ && !pressed_) {
        return;
    }
    if (rect().contains(local)) {
        // Hover turns on only while the program has an active window and the button has a parent;
        // leaving the rectangle clears it regardless.
        if (!hover_ && QApplication::activeWindow() && parentWidget()) {
            setHover(true);
        }
    } else {
        setHover(false);
    }
    // Every move that passes the drag check reaches the parent, whether it is inside the button or
    // not.
    forwardMove(global, leftHeld);
}

void CBitmapBtn::forwardMove(const QPoint& global, bool leftHeld) {
    if (QWidget* parent = parentWidget()) {
        platform::postMessage(parent, msg::WM_MOUSEMOVE, leftHeld ? msg::MK_LBUTTON : 0,
                              packScreenPoint(global));
    }
}

void CBitmapBtn::leaveEvent(QEvent*) {
    // The last move seen was still on the button; tell the parent where the
    // pointer went, so an image menu closes a sub-menu the pointer left.
    const bool wasHovered = hover_;
    setHover(false);
    const bool leftHeld = QGuiApplication::mouseButtons() & Qt::LeftButton;
    // The same drag rule as in track. wasHovered is needed because setHover has already cleared
    // hover_.
    if (leftHeld && !wasHovered && !pressed_) {
        return;
    }
    // Leave events carry no position, so the cursor's current screen position is sent.
    forwardMove(QCursor::pos(), leftHeld);
}

void CBitmapBtn::focusOutEvent(QFocusEvent* event) {
    // Hover is cleared directly here; the update below repaints the button either way.
    hover_ = false;
    focusMark_ = FocusMark::afterFocusOut(focusMark_, *event);
    update();
    QWidget::focusOutEvent(event);
}

void CBitmapBtn::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling mid-press clears pressed_, so the button does not come back looking pressed,
        // and a later release does not click.
        pressed_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

void CBitmapBtn::setHover(bool hover) {
    if (hover_ != hover) {
        hover_ = hover;
        update();
    }
}

QImage CBitmapBtn::plainFace(int width, int height, QColor fill, QColor border) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(border);
    p.setBrush(fill);
    // Inset by half a pixel and sized one less, so the one-pixel border falls on pixel centres
    // inside the image; corners outside the rounded rectangle stay transparent.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 3, 3);
    return image;
}

}  // namespace tx::controls
