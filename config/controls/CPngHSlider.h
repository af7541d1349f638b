#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace tx::controls {

// The thumb of an image slider: a picture the user drags sideways along its
// track (a CPngHSliderBar, its parent). Releasing the left button on it
// reports the value under its left edge to the track as 0x446; while it is
// dragged, each new value under it goes to the track as 0x447.
class CPngHSlider : public QWidget {
public:
    explicit CPngHSlider(QWidget* track = nullptr);

    // Loads the two pictures (the disabled one may be absent), takes the
    // thumb's size from the first and places the thumb on the track, which
    // keeps it between xmin and xmax at the fixed top y.
    void create(const QString& thumbPath, const QString& disabledPath, int xmin, int xmax, int y,
                int id);
    void SetRange(int minimum, int maximum);
    // Values outside the range move the thumb to the minimum.
    void SetPos(int value);
    void SetEnabledLook(bool enabled);

    int value() const { return value_; }
    int left() const { return left_; }
    int thumbWidth() const { return width_; }
    bool isDragging() const { return dragging_; }
    // The picture painted now.
    const QImage& currentPicture() const;

    // The value under a thumb whose left edge is at `left` (the rounding
    // rule of a release).
    int valueAt(int left) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage thumb_;
    QImage disabledThumb_;
    int width_ = 0;
    int height_ = 0;
    int xmin_ = 0;
    int xmax_ = 0;
    int y_ = 0;
    int minimum_ = 0;
    int maximum_ = 10;
    int value_ = 0;
    int left_ = 0;
    int id_ = 0;
    bool dragging_ = false;
    bool dragAllowed_ = true;
    bool enabledLook_ = true;
    QPoint pressedAt_;
    // The thumb's left edge when the button went down: a release there
    // reports the value the thumb shows, not one recomputed from pixels.
    int leftAtPress_ = 0;
    int shownWhileDragging_ = 0;
};

}  // namespace tx::controls
