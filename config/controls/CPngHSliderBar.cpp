/*
 * Draws a slider track and owns its thumb as a child widget. Clicks, arrow keys and the thumb's
 * own messages become kSliderChanged and kSliderMoving posts to the track's parent, each carrying
 * the track's id. Init must run first: it stores the rectangle in parent coordinates, which
 * valueAtClick measures clicks against, and places the thumb in track coordinates from 0 to the
 * track's width. A press picks a value at once through clicked and choose, and pressed_ remembers
 * it so the matching release does not report it again. Painting stacks the background, the fill up
 * to the thumb, and the focus mark.
 */
#include "config/controls/CPngHSliderBar.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/FocusMark.h"
#include "config/controls/SkinImage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace tx::controls {

CPngHSliderBar::CPngHSliderBar(QWidget* parent)
    : QWidget(parent), MessageReceiver(this), thumb_(this) {
    setFocusPolicy(Qt::StrongFocus);
    // A press on the thumb focuses the track, which takes the arrow keys.
    thumb_.setFocusProxy(this);
    // Messages the thumb posts arrive here and go on to the owner with the track's id in place of
    // the thumb's. Both handlers return 0.
    messageMap().bind(msg::kSliderChanged, [this](int64_t value, int64_t) {
        // The thumb's release, passed on with the track's id.
        if (QWidget* owner = parentWidget()) {
            platform::postMessage(owner, msg::kSliderChanged, value, id_);
        }
        return int64_t{0};
    });
    messageMap().bind(msg::kSliderMoving, [this](int64_t value, int64_t) {
        if (QWidget* owner = parentWidget()) {
            platform::postMessage(owner, msg::kSliderMoving, value, id_);
        }
        return int64_t{0};
    });
}

CPngHSliderBar::~CPngHSliderBar() = default;

void CPngHSliderBar::Init(const QString& thumbPath, const QString& disabledThumbPath, int left,
                          int top, int right, int bottom, QWidget* parent, int id, int, int) {
    id_ = id;
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    // The range is reset to 0..10 before the thumb is placed, so SetPos(0) below is in range. The
    // last two arguments are not read.
    SetRange(0, 10);
    if (parent != parentWidget()) {
        setParent(parent);
    }
    setGeometry(left, top, right - left, bottom - top);
    // The thumb's band runs from 0 to the track's width at top 0, in track coordinates, so its
    // left edge is measured from the track's left.
    thumb_.create(thumbPath, disabledThumbPath, 0, right - left, 0, id);
    thumb_.SetPos(0);
    thumb_.SetEnabledLook(isEnabled());
    show();
}

void CPngHSliderBar::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    thumb_.SetRange(minimum, maximum);
}

void CPngHSliderBar::SetTrackImage(int x, int y, int width, int height,
                                   const SkinPicture& background) {
    background_ = background.cropped(x, y, width, height);
    update();
}

void CPngHSliderBar::SetTrackImages(int x, int y, int width, int height,
                                    const SkinPicture& background, const SkinPicture& fill) {
    background_ = background.cropped(x, y, width, height);
    // Both pictures are cut at the same rectangle, so the fill lines up with the background pixel
    // for pixel.
    fill_ = fill.cropped(x, y, width, height);
    update();
}

void CPngHSliderBar::SetPos(int value) {
    thumb_.SetPos(value);
    update();
}

int CPngHSliderBar::valueAtClick(int x) const {
    const int span = maximum_ - minimum_;
    const int width = right_ - left_;
    // An empty range or a zero-width track would divide by zero, so both give the minimum.
    if (span <= 0 || width <= 0) {
        return minimum_;
    }
    const int step = width / span;
    int v = minimum_ + (x - left_) * span / width;
    if (step / 2 < x - step * (v - 1) - left_) {
        ++v;
    }
    return v > maximum_ ? maximum_ : v < minimum_ ? minimum_ : v;
}

int CPngHSliderBar::clicked(const QMouseEvent& event) {
    // valueAtClick measures against left_ and right_, which are in the parent's coordinates, so
    // the event position is mapped to the parent first.
    const int v = valueAtClick(mapToParent(event.position().toPoint()).x());
    choose(v);
    return v;
}

void CPngHSliderBar::choose(int value) {
    thumb_.SetPos(value);
    update();
    // The thumb is moved and the track repainted before the post, so the fill already matches the
    // reported value.
    if (QWidget* parent = parentWidget()) {
        platform::postMessage(parent, msg::kSliderChanged, value, id_);
    }
}

void CPngHSliderBar::keyPressEvent(QKeyEvent* event) {
    const int now = thumb_.value();
    int next = now;
    // Left and Down step one value down, Right and Up one value up, and Home and End jump to the
    // ends. Any other key goes to QWidget, which leaves it unaccepted for the parent.
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            next = now - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            next = now + 1;
            break;
        case Qt::Key_Home:
            next = minimum_;
            break;
        case Qt::Key_End:
            next = maximum_;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
    // Example: at value 10 of 0..10, Right gives 11, which is clamped back to 10, so next equals
    // now and nothing is posted.
    next = std::clamp(next, minimum_, maximum_);
    // At either end a further key reports nothing new.
    if (next != now && isEnabled()) {
        choose(next);
    }
}

void CPngHSliderBar::focusInEvent(QFocusEvent* event) {
    // focusMark_ is worked out by FocusMark from the event, and the repaint shows or hides the
    // mark. paintEvent draws it only while the track also has focus.
    focusMark_ = FocusMark::afterFocusIn(focusMark_, *event);
    update();
    QWidget::focusInEvent(event);
}

void CPngHSliderBar::focusOutEvent(QFocusEvent* event) {
    focusMark_ = FocusMark::afterFocusOut(focusMark_, *event);
    update();
    QWidget::focusOutEvent(event);
}

void CPngHSliderBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = clicked(*event);
    }
    event->accept();
}

void CPngHSliderBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // std::exchange clears pressed_ so each press pairs with one release. Example: a press
        // that reports 3 and a release over value 3 post nothing more, while a release over value
        // 4 moves the thumb and posts 4.
        const std::optional<int> pressed = std::exchange(pressed_, std::nullopt);
        // A release off the track is no choice of a value; one on the value
        // the press reported is the same click.
        const bool onTrack = rect().contains(event->position().toPoint());
        if (onTrack &&
            (!pressed || valueAtClick(mapToParent(event->position().toPoint()).x()) != *pressed)) {
            clicked(*event);
        }
    }
    event->accept();
}

void CPngHSliderBar::changeEvent(QEvent* event) {
    // The base handler runs first. After that, only enable changes swap the thumb between its
    // normal and disabled picture.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        thumb_.SetEnabledLook(isEnabled());
    }
}

void CPngHSliderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width(), h = height();
    if (const QImage& background = background_.image(); !background.isNull()) {
        // The background is stretched to the whole track.
        painter.drawImage(QRect(0, 0, w, h), background);
    }
    if (const QImage& fill = fill_.image(); !fill.isNull()) {
        // The fill's width is the thumb's left edge plus one. The source and target rectangles are
        // equal, so the fill is clipped, not scaled: with the thumb at 50, columns 0 to 50 are
        // drawn.
        const int f = thumb_.left() + 1;
        painter.drawImage(QRect(0, 0, f, h), fill, QRect(0, 0, f, h));
    }
    if (focusMark_ && hasFocus()) {
        FocusMark::paint(painter, rect());
    }
}

}  // namespace tx::controls
