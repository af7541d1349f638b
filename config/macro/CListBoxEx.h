#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

namespace tx::macro {

// The owner-drawn list of the macro editor and the macro name menu. Every
// item has a text and a kind (its 32-bit item value) that picks its mark and
// what a double click does. Clicks are posted to the owner (the parent
// unless SetOwner names another window):
//   right button released  0x3400  item index, 0 or the item value (owner set)
//   left button pressed    0x3402  item index, as above
//   double click           0x3403 delay or plain item, 0x3404 movement item
// A double click on a pressed or released key posts nothing. A click below
// the last item clears the selection and reports index -1.
class CListBoxEx : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Item values.
    static constexpr int kPlain = 0;  // delay or plain entry
    static constexpr int kReleased = 148;
    static constexpr int kPressed = 149;
    static constexpr int kMovement = 160;

    static constexpr int kDefaultItemHeight = 20;

    explicit CListBoxEx(QWidget* parent = nullptr);

    // Appends an item; returns its index.
    int Add(int kind, const QString& text);
    // Inserts an item at index (clamped to 0..count); returns its index.
    int Insert(int index, int kind, const QString& text);
    // Replaces the text and kind of an item; false when out of range.
    bool ReplaceItem(int index, int kind, const QString& text);
    // Removes an item; false when out of range. The selection follows its
    // item (or is cleared with it).
    bool DeleteItem(int index);
    // Exchanges two items with their texts and kinds.
    bool SwapItems(int first, int second);
    void ResetContent();

    int GetCount() const { return int(items_.size()); }
    // Empty text and kind 0 out of range.
    QString GetText(int index) const;
    int GetKind(int index) const;

    // -1 for none. Setting the selection scrolls it into view and does not
    // signal selectionChanged (as a program's own change).
    int GetCurSel() const { return selected_; }
    void SetCurSel(int index);
    int GetTopIndex() const;
    void SetTopIndex(int index);

    // The item under a point of the control, -1 below the last item.
    int ItemFromPoint(QPoint point) const;
    // An item's rectangle in the control's coordinates (it may lie outside
    // the visible part).
    QRect GetItemRect(int index) const;
    int hoverIndex() const { return hover_; }

    void SetColours(QColor background, QColor highlight);
    void SetTextColours(QColor normal, QColor focused);
    // The text of a highlighted row, so it reads on the highlight colour
    // (unset: as the other rows).
    void SetHighlightTextColour(QColor colour);
    // On: the selected item is highlighted; off (at start): the item under
    // the pointer.
    void SetSelectionStyle(bool selectedHighlight);
    void SetItemHeight(int height);
    int GetItemHeight() const { return itemHeight_; }
    void SetIconSize(QSize size);
    void SetNoIndent(bool noIndent);
    // While set, clicks are passed on without effect (during a recording).
    void SetIgnoreInput(bool ignore) { ignoreInput_ = ignore; }
    bool ignoresInput() const { return ignoreInput_; }
    // The window that receives the messages; with one set, clicks carry the
    // item value in lParam.
    void SetOwner(QObject* owner) { owner_ = owner; }

    // The marks of pressed (downward triangle) and released (upward
    // triangle) keys: 9 x 8 pixels, dark yellow on white, also drawn by the
    // key display; a null image for other kinds.
    static const QImage& markImage(int kind);

signals:
    // The user changed the selection (click or keyboard).
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        QString text;
        int kind = kPlain;
    };

    void drawItem(QPainter& painter, int index, const QRect& rect) const;
    QRect viewportItemRect(int index) const;
    void updateItem(int index);
    void updateScrollBar();
    void ensureVisible(int index);
    int itemAt(QPoint viewportPoint) const;
    // Selects the item under the pointer as the user's choice.
    int selectAt(QPoint viewportPoint);
    void userSelect(int index);
    void post(uint32_t message, int index, int64_t lParam);
    // lParam of a click: the item value when an owner is set, else 0.
    int64_t clickValue(int index) const;
    QObject* target() const;

    std::vector<Item> items_;
    int selected_ = -1;
    int hover_ = -1;
    int itemHeight_ = kDefaultItemHeight;
    QSize iconSize_{9, 8};
    bool noIndent_ = false;
    bool selectedHighlight_ = false;
    bool ignoreInput_ = false;
    QColor background_{Qt::black};
    QColor highlight_{200, 200, 0};
    QColor text_{200, 200, 200};
    QColor focusedText_{Qt::white};
    QColor highlightText_;
    QPointer<QObject> owner_;
};

}  // namespace tx::macro
