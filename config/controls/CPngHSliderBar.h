#pragma once

#include <optional>

#include "config/controls/CPngHSlider.h"
#include "config/controls/SkinPicture.h"
#include "platform/MessageReceiver.h"

#include <QImage>
#include <QWidget>

namespace tx::controls {

// An image slider's track: a background cut from the dialog's skin, a fill
// drawn from the left edge up to the thumb, and the thumb (CPngHSlider).
// A click on the track jumps the thumb to the clicked value; every change
// the user makes reaches the parent as a posted 0x446 (value, control id);
// while the thumb is dragged, the value under it as 0x447 (value, id).
// A click reports once, on press; the release reports only when it lands
// on the track at another value. Tab reaches it; the arrow keys (and Home,
// End) move the thumb by one value and report as a click does.
class CPngHSliderBar : public QWidget, public platform::MessageReceiver {
public:
    explicit CPngHSliderBar(QWidget* parent = nullptr);
    ~CPngHSliderBar() override;

    // Stores the pictures' paths and the rectangle (parent's client
    // pixels, right and bottom exclusive), sets the range 0..10 and places
    // the track with its thumb at value 0. The two flags are kept for the
    // callers' shape; this program always passes 0 and 1.
    void Init(const QString& thumbPath, const QString& disabledThumbPath, int left, int top,
              int right, int bottom, QWidget* parent, int id, int flag1 = 0, int flag2 = 1);
    // Does not move the thumb.
    void SetRange(int minimum, int maximum);
    // Cut-outs of full-size pictures at (x, y, width, height), cut when the
    // track is first drawn.
    void SetTrackImage(int x, int y, int width, int height, const SkinPicture& background);
    void SetTrackImages(int x, int y, int width, int height, const SkinPicture& background,
                        const SkinPicture& fill);
    // Moves the thumb; sends nothing.
    void SetPos(int value);

    int controlId() const { return id_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    CPngHSlider& thumb() { return thumb_; }
    const CPngHSlider& thumb() const { return thumb_; }
    // The value a click at x (parent's client pixels) selects.
    int valueAtClick(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The value under the click; moves the thumb there and reports it.
    int clicked(const QMouseEvent& event);
    // Moves the thumb to a value and reports it.
    void choose(int value);

    int id_ = 0;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int minimum_ = 0;
    int maximum_ = 10;
    // What the last press on the track reported, until its release.
    std::optional<int> pressed_;
    bool focusMark_ = false;
    SkinPicture background_;
    SkinPicture fill_;
    CPngHSlider thumb_;
};

}  // namespace tx::controls
