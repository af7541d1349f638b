/*
 * Implements a colour picker widget whose state is current_ (0x00BBGGRR), base_ (the hue chosen on
 * the strip), the strip position and the marker point in the square of shades. Mouse picks, step
 * buttons and typing all change current_, refresh the fields and repaint. A strip or shade drag
 * posts the change on release; steps and typing post it at once. Shades are read back from drawn
 * pixels, either from a full render or from a cached square of shades rebuilt when base_ changes.
 */
#include "config/controls/COwnColorSelect.h"

#include "config/controls/CBitmapBtn.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/HueTable.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"
#include "config/controls/SkinLayout.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace tx::controls {

namespace S = layout::selector;

namespace {

// Where picks are taken (right and bottom exclusive).
const QRect kShadeArea(QPoint(0, 1), QPoint(189, 190));
// Presses in this rectangle pick a hue on the strip.
const QRect kStripArea(QPoint(196, 2), QPoint(217, 191));
constexpr int kShadeRows = 192;
constexpr int kShadeWidth = 192;
const QColor kBackground(22, 22, 22);

QRect toQRect(const layout::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// 0x00BBGGRR to a colour.
QColor fromBgr(uint32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Index 0 is red, 1 green and 2 blue in 0x00BBGGRR.
int channel(uint32_t colour, int index) {
    return static_cast<int>((colour >> (8 * index)) & 0xFF);
}

// The base colour darkened by c: each channel less c, never below 0.
QColor darkened(uint32_t base, double c) {
    // Example: red 0x0000FF darkened by 127.5 gives (127, 0, 0).
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const int v = channel(base, i);
        out[i] = c < v ? static_cast<int>(v - c) : 0;
    }
    return QColor(out[0], out[1], out[2]);
}

}  // namespace

COwnColorSelect::COwnColorSelect(QWidget* parent) : QWidget(parent), MessageReceiver(this) {
    // lParam is the id of the field whose key was released.
    messageMap().bind(msg::kEditKeyUp, [this](int64_t, int64_t fieldId) {
        typed(fieldId);
        return int64_t{0};
    });
    // lParam is the address of the step button that was clicked.
    messageMap().bind(msg::WM_COMMAND, [this](int64_t, int64_t lParam) {
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (reinterpret_cast<QWidget*>(lParam) == steps_[i]) {
                step(static_cast<int>(i));
            }
        }
        return int64_t{0};
    });
}

COwnColorSelect::~COwnColorSelect() = default;

// Fields are created in red, green, blue order, matching the channel index. Step buttons 2k and
// 2k+1 raise and lower channel k. refreshFields runs only after every field exists.
void COwnColorSelect::Create(const QRect& rect, QWidget* parent, int id) {
    id_ = id;
    if (parent != parentWidget()) {
        setParent(parent);
    }
    setGeometry(rect);
    const QString folder = SkinGlobals::SkinFolder();
    hueStrip_ = SkinImage::loadPath(folder + QString::fromLatin1(files::kHueStrip));
    upperMarker_ = SkinImage::loadPath(folder + QString::fromLatin1(files::kBar1));
    lowerMarker_ = SkinImage::loadPath(folder + QString::fromLatin1(files::kBar2));
    const int ids[] = {kRedId, kGreenId, kBlueId};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new CClrEdit(this);
        fields_[i]->Create(CClrEdit::ES_NUMBER, toQRect(S::kFields[i]), this, ids[i]);
        fields_[i]->LimitText(3);
    }
    hex_ = new CClrEdit(this);
    hex_->Create(CClrEdit::ES_NUMBER, toQRect(S::kHexField), this, kHexId);
    hex_->LimitText(7);
    hex_->setEnabled(false);
    for (CClrEdit* edit : {fields_[0], fields_[1], fields_[2], hex_}) {
        edit->SetTextColour(0xFFFFFF);
        edit->SetBackColour(0x000000);
    }
    const char* const channels[] = {"Red", "Green", "Blue"};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setAccessibleName(QString::fromLatin1(channels[i]));
    }
    hex_->setAccessibleName(QStringLiteral("Hex"));
    for (size_t i = 0; i < steps_.size(); ++i) {
        // No pictures, no caption: the page's picture shows the arrows.
        steps_[i] = new CBitmapBtn(this);
        steps_[i]->Create(toQRect(S::kSteps[i]), this, 0);
        steps_[i]->setAccessibleName(QString::fromLatin1(channels[i / 2]) +
                                     QString::fromLatin1(i % 2 == 0 ? " up" : " down"));
        // The fields take the keys; Tab skips the small arrows.
        steps_[i]->setFocusPolicy(Qt::ClickFocus);
    }
    refreshFields();
    show();
}

// The parent is not notified.
void COwnColorSelect::ResetSelection(uint32_t colour) {
    marker_ = QPoint(190, 1);
    base_ = 0x0000FF;
    current_ = colour;
    strip_ = 1;
    refreshFields();
    update();
}

QString COwnColorSelect::hexText(uint32_t colour) {
    // Red and blue are swapped into 0xRRGGBB: 0x00336699 gives "#996633".
    const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

// ---- painting ---------------------------------------------------------------

QImage COwnColorSelect::render() const {
    // Drawn in layering order: background, hue strip, both markers centred on strip_, shades, then
    // the ring (2-pixel black under 1-pixel white) and the swatch.
    QImage frame(size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.fillRect(QRect(0, 0, width(), height() - S::kUnpaintedRows), kBackground);
    if (!hueStrip_.isNull()) {
        painter.drawImage(QRect(201, 1, 12, 192), hueStrip_);
    }
    if (!upperMarker_.isNull()) {
        painter.drawImage(QRect(194, strip_ - 2, 7, 5), upperMarker_);
    }
    if (!lowerMarker_.isNull()) {
        painter.drawImage(QRect(213, strip_ - 2, 7, 5), lowerMarker_);
    }
    paintShades(painter);
    const QRectF ring(marker_.x(), marker_.y(), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(ring);
    painter.fillRect(toQRect(S::kSwatch), fromBgr(current_));
    return frame;
}

void COwnColorSelect::paintShades(QPainter& painter) const {
    // Row r runs from grey 255 - 255 r / 191 on the left to the hue
    // darkened by 255 r / 191 on the right.
    for (int r = 0; r < kShadeRows; ++r) {
        // Integer division: for r = 96, 255 - 24480 / 191 = 255 - 128 = 127.
        const int grey = 255 - 255 * r / 191;
        QLinearGradient gradient(0, r + 1, kShadeWidth, r + 1);
        gradient.setColorAt(0, QColor(grey, grey, grey));
        gradient.setColorAt(1, darkened(base_, r * 255.0 / 191.0));
        painter.fillRect(QRect(0, r + 1, kShadeWidth + 1, 1), gradient);
    }
}

void COwnColorSelect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), render());
}

// ---- user changes -----------------------------------------------------------

void COwnColorSelect::refreshFields() {
    // setText here raises no key release, so it does not loop back into typed.
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(QString::number(channel(current_, static_cast<int>(i))));
    }
    hex_->setText(hexText(current_));
}

void COwnColorSelect::notifyParent() {
    if (QWidget* parent = parentWidget()) {
        // The colour travels in wParam.
        platform::postMessage(parent, msg::kColourChanged, current_, 0);
    }
}

void COwnColorSelect::pickStrip(int y) {
    // Clamped to 2..191: y = 195 gives 191 and y = 0 gives 2. The picked hue becomes both the base
    // and the current colour.
    strip_ = y > 190 ? 191 : y <= 2 ? 2 : y;
    base_ = current_ = hueAt(strip_);
}

void COwnColorSelect::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (kStripArea.contains(p)) {
            setFocus(Qt::MouseFocusReason);
            // A second press during a strip drag is ignored.
            if (!dragging_) {
                pickStrip(p.y());
                marker_ = QPoint(190, 1);
                refreshFields();
                update();
                dragging_ = true;  // Qt keeps the pointer until the release
            }
        } else if (kShadeArea.contains(p)) {
            // The colour shown under the pointer before the marker moves
            // (so a click on the old ring picks the ring's black or white),
            // read from the control's own drawing rather than the screen.
            const QRgb pixel = render().pixel(p);
            // Packed back into 0x00BBGGRR.
            current_ = static_cast<uint32_t>(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16);
            marker_ = p;
            refreshFields();
            update();
            // Sent on release, once, whether the pointer moved or not.
            shadeDragging_ = true;
        }
    }
    event->accept();
}

void COwnColorSelect::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // The strip follows only a change of row. The shade drag also needs the left button still
    // held.
    if (dragging_ && p.y() != strip_) {
        pickStrip(p.y());
        update();
        refreshFields();
    } else if (shadeDragging_ && (event->buttons() & Qt::LeftButton)) {
        pickShade(p);
    }
    event->accept();
}

void COwnColorSelect::pickShade(QPoint p) {
    // Moves made outside the square keep tracking along its edge.
    p.setX(std::clamp(p.x(), kShadeArea.left(), kShadeArea.right()));
    p.setY(std::clamp(p.y(), kShadeArea.top(), kShadeArea.bottom()));
    if (p == marker_) {
        return;
    }
    // The cache is drawn in widget coordinates like render's shades, so it yields the same colours
    // without the ring or markers.
    if (shadesBase_ != base_ || shades_.isNull()) {
        shades_ = QImage(kShadeWidth + 1, kShadeRows + 1, QImage::Format_RGB32);
        shades_.fill(kBackground);
        QPainter painter(&shades_);
        paintShades(painter);
        shadesBase_ = base_;
    }
    const QRgb pixel = shades_.pixel(p);
    current_ = static_cast<uint32_t>(qRed(pixel) | qGreen(pixel) << 8 | qBlue(pixel) << 16);
    marker_ = p;
    refreshFields();
    update();
}

void COwnColorSelect::mouseReleaseEvent(QMouseEvent* event) {
    // Both drags end here with exactly one notification.
    if (event->button() == Qt::LeftButton && (dragging_ || shadeDragging_)) {
        dragging_ = false;
        shadeDragging_ = false;
        update();
        notifyParent();
    }
    event->accept();
}

void COwnColorSelect::step(int index) {
    const int which = index / 2;
    const bool up = index % 2 == 0;
    const int v = channel(current_, which);
    // Saturates: 254 up or 255 up gives 255, and 0 down gives 0. Even a step that changes nothing
    // notifies the parent.
    const int next = up ? (v >= 254 ? 255 : v + 1) : (v <= 1 ? 0 : v - 1);
    // Only the stepped channel's byte is replaced.
    current_ = (current_ & ~(0xFFu << (8 * which))) | static_cast<uint32_t>(next) << (8 * which);
    refreshFields();
    update();
    notifyParent();
}

// Rebuilds the whole colour from all three fields. Empty, non-numeric or negative text counts as
// 0. base_ and the marker stay as they are.
void COwnColorSelect::typed(int64_t fieldId) {
    uint32_t colour = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        CClrEdit& field = *fields_[i];
        bool number = false;
        int v = field.text().toInt(&number);
        if (!number || v < 0) {
            v = 0;
        }
        if (v > 255) {
            if (field.controlId() == fieldId) {
                field.setText(QStringLiteral("255"));
            }
            // Another field can hold more than 255 (pasted text); it must
            // not spill into the next channel.
            v = 255;
        }
        colour |= static_cast<uint32_t>(v) << (8 * i);
    }
    current_ = colour;
    hex_->setText(hexText(current_));
    update();
    notifyParent();
}

}  // namespace tx::controls
