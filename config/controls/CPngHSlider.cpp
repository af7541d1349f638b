/*
 * Draws a slider thumb from a picture and moves it along its parent track, either to a value given
 * by SetPos or under the mouse. create must come first, since it loads the picture, sets the size
 * and sets the xmin..xmax band that both SetPos and a drag keep the thumb inside; SetRange fixes
 * the values that band maps to. A drag moves the thumb pixel by pixel and posts kSliderMoving to
 * the track whenever the value under the thumb changes, and a left release posts kSliderChanged.
 * left_ holds the thumb's left edge for the track to draw its fill.
 */
#include "config/controls/CPngHSlider.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/SkinImage.h"
#include "platform/MessageReceiver.h"

#include <QMouseEvent>
#include <QPainter>

namespace tx::controls {

CPngHSlider::CPngHSlider(QWidget* track) : QWidget(track) {
    setFocusPolicy(Qt::ClickFocus);
}

void CPngHSlider::create(const QString& thumbPath, const QString& disabledPath, int xmin, int xmax,
                         int y, int id) {
    // The thumb's size is taken from the loaded picture. The disabled picture is optional and is
    // used only if it loads.
    const QSize size = SkinImage::LoadPictureFile(thumbPath, thumb_);
    if (!disabledPath.isEmpty()) {
        SkinImage::LoadPictureFile(disabledPath, disabledThumb_);
    }
    width_ = size.width();
    height_ = size.height();
    xmin_ = xmin;
    xmax_ = xmax;
    y_ = y;
    id_ = id;
    resize(width_, height_);
    show();
}

void CPngHSlider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void CPngHSlider::SetPos(int value) {
    if (value < minimum_ || value > maximum_) {
        value = minimum_;
    }
    value_ = value;
    const int span = maximum_ - minimum_;
    // An empty range keeps the thumb at the start instead of dividing by 0.
    const int left =
        span > 0 ? xmin_ + (xmax_ - xmin_ - width_) * (value - minimum_) / span : xmin_;
    // Example: xmin 0, xmax 110, a thumb 10 wide, range 0..10 and value 5 give left = 100 * 5 / 10
    // = 50. The right edge reaches xmax only at the maximum.
    setGeometry(left, y_, width_, height_);
    left_ = left;
    update();
}

int CPngHSlider::valueAt(int left) const {
    const int span = maximum_ - minimum_;
    const int length = xmax_ - width_ - xmin_;
    // A zero or negative range, or a band no wider than the thumb, would divide by zero or run
    // backwards, so both give the minimum.
    if (span <= 0 || length <= 0) {
        return minimum_;
    }
    const int step = (xmax_ - xmin_) / span;
    int v = minimum_ + (left - xmin_) * span / length;
    if (step / 2 < left - step * (v - 1) - xmin_) {
        ++v;
    }
    // Whatever the rounding gives, the result is clamped into minimum..maximum.
    return v > maximum_ ? maximum_ : v < minimum_ ? minimum_ : v;
}

void CPngHSlider::SetEnabledLook(bool enabled) {
    enabledLook_ = enabled;
    update();
}

const QImage& CPngHSlider::currentPicture() const {
    // The disabled picture shows only while the disabled look is set and that picture was loaded;
    // otherwise the normal one stays.
    return !enabledLook_ && !disabledThumb_.isNull() ? disabledThumb_ : thumb_;
}

void CPngHSlider::paintEvent(QPaintEvent*) {
    const QImage& picture = currentPicture();
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(QRect(0, 0, width_, height_), picture);
    }
}

void CPngHSlider::mousePressEvent(QMouseEvent* event) {
    // Qt grabs the pointer for the pressed widget until the release.
    if (event->button() == Qt::LeftButton && dragAllowed_) {
        dragging_ = true;
        // The press point is in the thumb's own coordinates. The left edge and the value shown are
        // kept so the moves and the release can tell whether anything changed.
        pressedAt_ = event->position().toPoint();
        leftAtPress_ = geometry().left();
        shownWhileDragging_ = value_;
    }
    event->accept();
}

void CPngHSlider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const int left = geometry().left(), right = left + width_;
        // The thumb moves with the pointer, so the pointer's x in the thumb's coordinates minus
        // the press point is the move since the last event, not since the press.
        int dx = event->position().toPoint().x() - pressedAt_.x();
        // dx is cut so the left edge stays at or right of xmin and the right edge at or left of
        // xmax.
        if (left + dx < xmin_) {
            dx = xmin_ - left;
        }
        if (right + dx > xmax_) {
            dx = xmax_ - right;
        }
        setGeometry(left + dx, y_, width_, height_);
        left_ = left + dx;
        // The track's fill follows the thumb, and the value under it is
        // told as it changes, for the page to show; only the release sets it.
        if (QWidget* track = parentWidget()) {
            track->update();
            const int under = valueAt(left_);
            if (under != shownWhileDragging_) {
                shownWhileDragging_ = under;
                platform::postMessage(track, msg::kSliderMoving, under, id_);
            }
        }
    }
    event->accept();
}

void CPngHSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        if (geometry().left() != leftAtPress_) {
            value_ = valueAt(geometry().left());
        }
        if (QWidget* track = parentWidget()) {
            // Every left release posts kSliderChanged, whether or not a drag happened; value_ is
            // recomputed only when the thumb moved.
            platform::postMessage(track, msg::kSliderChanged, value_, id_);
        }
    }
    event->accept();
}

}  // namespace tx::controls
