#pragma once

#include "platform/MessageReceiver.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

namespace tx::controls {

class CBitmapBtn;
class CClrEdit;

// The lighting colour picker: a square of shades of the chosen hue, a hue
// strip with two markers, a swatch of the current colour, decimal fields
// for red, green and blue, a read-only hex field and six invisible areas
// that step a channel by one. The bottom rows stay unpainted so the page's
// picture shows the field labels and arrows. Every completed change is
// posted to the parent as 0x517 (colour 0x00BBGGRR, 0): a drag on the hue
// strip or the square of shades follows the pointer and is posted once, on
// release.
class COwnColorSelect : public QWidget, public platform::MessageReceiver {
public:
    // Field ids: red, green, blue, hex.
    static constexpr int kRedId = 20483;
    static constexpr int kGreenId = 20484;
    static constexpr int kBlueId = 20485;
    static constexpr int kHexId = 20486;

    explicit COwnColorSelect(QWidget* parent = nullptr);
    ~COwnColorSelect() override;

    // Places the control on its parent (which receives 0x517) and builds
    // its pictures, fields and step areas.
    void Create(const QRect& rect, QWidget* parent, int id);
    // Marker back at the top right, base colour red, strip position 1 and
    // the given colour as the current one, shown in the fields.
    void ResetSelection(uint32_t colour);
    // A colour (0x00BBGGRR) as the hex field shows it: "#RRGGBB".
    static QString hexText(uint32_t colour);

    uint32_t currentColour() const { return current_; }
    uint32_t baseColour() const { return base_; }
    int stripPosition() const { return strip_; }
    QPoint marker() const { return marker_; }
    bool isDragging() const { return dragging_ || shadeDragging_; }
    int controlId() const { return id_; }
    CClrEdit* field(int index) const { return fields_[static_cast<size_t>(index)]; }
    CClrEdit* hexField() const { return hex_; }
    CBitmapBtn* stepArea(int index) const { return steps_[static_cast<size_t>(index)]; }

    // The control as it looks now, bottom rows transparent.
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintShades(class QPainter& painter) const;
    void pickStrip(int y);
    // The shade at a point of the square (clamped into it), ring or not.
    void pickShade(QPoint p);
    void refreshFields();
    void notifyParent();
    void step(int index);
    void typed(int64_t fieldId);

    int id_ = 0;
    QPoint marker_{190, 1};
    uint32_t base_ = 0x0000FF;
    uint32_t current_ = 0x0000FF;
    int strip_ = 1;
    bool dragging_ = false;
    bool shadeDragging_ = false;
    // The square of shades of base_, drawn once per base colour.
    mutable QImage shades_;
    mutable uint32_t shadesBase_ = 0xFFFFFFFF;
    QImage hueStrip_, upperMarker_, lowerMarker_;
    std::array<CClrEdit*, 3> fields_{};
    CClrEdit* hex_ = nullptr;
    std::array<CBitmapBtn*, 6> steps_{};
};

}  // namespace tx::controls
