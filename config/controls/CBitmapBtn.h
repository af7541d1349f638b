#pragma once

#include "config/controls/CaptionLayout.h"
#include "config/controls/SkinPicture.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace tx::controls {

// The configuration program's only push button: paints one of four
// pictures cut from its window's skin images (normal, hover, pressed,
// disabled) with its caption on top in a colour that follows the state.
// Works as a push button or, in toggle mode, as a two-state button. Clicks
// reach the parent as WM_COMMAND (id, BN_CLICKED, the button itself);
// pointer moves are posted on to the parent in screen coordinates so image
// menus can open sub-menus. Tab reaches it; while it shows the focus mark,
// Space and Enter click it.
class CBitmapBtn : public QWidget {
public:
    // A face for a button the skin has no picture for: a rounded rectangle
    // in the skin's button colours, fill and border as given.
    static QImage plainFace(int width, int height, QColor fill, QColor border);

    explicit CBitmapBtn(QWidget* parent = nullptr);
    ~CBitmapBtn() override;

    // Places the button on its parent with a control id and shows it.
    void Create(const QRect& rect, QWidget* parent, int id = 0);
    int controlId() const { return id_; }
    // The id its clicks carry from now on (a window that finds its
    // controls' handlers by id hands them out).
    void setControlId(int id) { id_ = id; }

    // New cut-outs of the four pictures at (x, y, width, height), each cut
    // (and its source decoded) when the button first shows it.
    void SetImages(int x, int y, int width, int height, const SkinPicture& normal,
                   const SkinPicture& hover, const SkinPicture& pressed,
                   const SkinPicture& disabled);
    // Caption, x offset (0: centred) and orientation (2: 90°, 3: 270°,
    // otherwise horizontal); repaints.
    void SetText(const QString& caption, int xOffset = 0, int orientation = 1);
    QString GetText() const { return caption_; }
    // Repaints only when the value changes.
    void SetCheck(bool checked);
    bool GetCheck() const { return checked_; }
    void SetToggle(bool on) { toggle_ = on; }
    bool isToggle() const { return toggle_; }
    void SetFontSize(int height) { fontHeight_ = height; }
    int fontSize() const { return fontHeight_; }
    // Each stores the text rectangle and switches its text mode on for
    // good. With several on, wrapped-left wins over wrapped-centred, which
    // wins over single-line.
    void SetTextRectCentred(int left, int top, int right, int bottom);
    void SetTextRectLeft(int left, int top, int right, int bottom);
    void SetTextRectSingleLine(int left, int top, int right, int bottom);
    void SetTextColours(QColor normal, QColor hover, QColor pressed, QColor disabled);

    // The keyboard's current row of a menu shows the hover look.
    void SetHighlight(bool on) { setHover(on); }
    // Whether the focus mark shows (the focus came from the keyboard).
    bool showsFocusMark() const { return focusMark_ && hasFocus(); }
    // Does what a click does: a toggle flips, and the parent hears of it.
    void Activate();

    bool isHovered() const { return hover_; }
    bool isPressedDown() const { return pressed_; }
    // The picture the button shows now (for tests and screenshots).
    const QImage& currentPicture() const;
    QColor currentTextColour() const;
    // The lines the caption is drawn as in the text modes, with where each
    // lands; empty in the plain mode and for an empty caption.
    std::vector<CaptionLine> captionLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class TextMode { Plain, WrappedCentred, WrappedLeft, SingleLine };
    TextMode textMode() const;
    enum class Look { Normal, Hover, Pressed, Disabled };

    Look look() const;
    void track(const QPoint& local, const QPoint& global, Qt::MouseButtons buttons);
    void forwardMove(const QPoint& global, bool leftHeld);
    void setHover(bool hover);
    void notifyClick();
    void drawCaption(class QPainter& painter, const QColor& colour) const;
    void drawPlainCaption(QPainter& painter, const QString& text) const;

    bool focusMark_ = false;
    bool checked_ = false;
    bool toggle_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    SkinPicture pictures_[4];
    bool wrappedCentred_ = false;
    bool wrappedLeft_ = false;
    bool singleLine_ = false;
    QRect textRect_;
    QString caption_;
    QString namedAs_;  // the accessible name the caption gave
    int fontHeight_ = 15;
    int xOffset_ = 0;
    int orientation_ = 1;
    QColor colours_[4];
    int id_ = 0;
};

}  // namespace tx::controls
