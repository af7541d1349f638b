/*
 * An owner-drawn, scrolling list for the macro editor. It keeps items as (text, kind) in a vector,
 * with the selected and hovered rows stored as indices, where -1 means none. The scroll bar counts
 * rows, so its value is always the top row index, and paintEvent draws only the rows that meet the
 * dirty area. Item changes keep the selection index pointing at the same item and repaint only the
 * rows that changed. Mouse and key input moves the selection through userSelect, which emits
 * selectionChanged. Clicks and edits are posted as messages to owner_ or, without one, to the
 * parent.
 */
#include "config/macro/CListBoxEx.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/SkinGlobals.h"
#include "platform/MessageReceiver.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tx::macro {

namespace {

// The text of a plain item starts here; a marked item's after the mark.
constexpr int kMarkLeft = 5;
// Text offsets are measured from the row's left edge. With a mark drawn, the text starts at the
// icon width plus this gap.
constexpr int kPlainTextLeft = 8;
constexpr int kMarkTextGap = 16;
// A disabled list reads grey on the inactive-border colour.
const QColor kDisabledText(160, 160, 160);
// Used both for disabled rows and for the empty area below the last row of a disabled list.
const QColor kDisabledBackground(244, 247, 252);

// A filled triangle of rows 9, 7, 5, 3 and 1 pixels wide, centred, with a
// white margin above and below.
QImage drawMark(bool pointsDown) {
    // For pointsDown, the triangle fills rows 1 to 5 with the widest row at the top, leaving row 0
    // and rows 6 to 7 white. Otherwise it fills rows 6 up to 2, leaving rows 0 to 1 and row 7
    // white.
    QImage image(9, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb darkYellow = qRgb(128, 128, 0);
    for (int row = 0; row < 5; ++row) {
        const int y = pointsDown ? 1 + row : 6 - row;
        // In row r, the triangle spans x = r to 8 - r, which gives widths of 9, 7, 5, 3 and 1
        // pixels.
        for (int x = row; x <= 8 - row; ++x) {
            image.setPixel(x, y, darkYellow);
        }
    }
    return image;
}

bool hasMark(int kind) {
    // Any kind other than these two gets the mark indent. Only kPressed and kReleased have a drawn
    // image; other marked kinds get the null image, so just the text offset shows.
    return kind != CListBoxEx::kPlain && kind != CListBoxEx::kMovement;
}

}  // namespace

CListBoxEx::CListBoxEx(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent update hover_ without a button held.
    viewport()->setMouseTracking(true);
    // Because Qt does not clear an opaque viewport, paintEvent fills every dirty pixel itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(controls::SkinGlobals::interfaceFont(14));
    // The top row changes with the scroll value, so the whole viewport is repainted.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

const QImage& CListBoxEx::markImage(int kind) {
    // Built once, on the first call, and shared by every list.
    static const QImage pressed = drawMark(true);
    static const QImage released = drawMark(false);
    static const QImage none;
    return kind == kPressed ? pressed : kind == kReleased ? released : none;
}

// ---- items -------------------------------------------------------------------

int CListBoxEx::Add(int kind, const QString& text) {
    return Insert(GetCount(), kind, text);
}

int CListBoxEx::Insert(int index, int kind, const QString& text) {
    // Out-of-range positions are clamped, so Insert(-5, …) inserts first and a large index
    // appends.
    index = std::clamp(index, 0, GetCount());
    items_.insert(items_.begin() + index, Item{text, kind});
    // Keeps the selection on the same item. With selected_ at 3, inserting at 2 or 3 moves it to
    // 4; -1 stays -1 because index is never negative.
    if (selected_ >= index) {
        ++selected_;
    }
    // Rows have shifted under the mouse, so the old hover index no longer names the row under the
    // pointer.
    hover_ = -1;
    updateScrollBar();
    viewport()->update();
    return index;
}

bool CListBoxEx::ReplaceItem(int index, int kind, const QString& text) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    items_[size_t(index)] = Item{text, kind};
    updateItem(index);
    return true;
}

bool CListBoxEx::DeleteItem(int index) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    items_.erase(items_.begin() + index);
    // Deleting the selected item clears the selection rather than moving it to a neighbour.
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    hover_ = -1;
    updateScrollBar();
    viewport()->update();
    return true;
}

bool CListBoxEx::SwapItems(int first, int second) {
    if (first < 0 || second < 0 || first >= GetCount() || second >= GetCount()) {
        return false;
    }
    // The selection stays on its index, not on the moved item.
    std::swap(items_[size_t(first)], items_[size_t(second)]);
    updateItem(first);
    updateItem(second);
    return true;
}

void CListBoxEx::ResetContent() {
    items_.clear();
    selected_ = -1;
    hover_ = -1;
    updateScrollBar();
    viewport()->update();
}

QString CListBoxEx::GetText(int index) const {
    return index >= 0 && index < GetCount() ? items_[size_t(index)].text : QString();
}

int CListBoxEx::GetKind(int index) const {
    return index >= 0 && index < GetCount() ? items_[size_t(index)].kind : kPlain;
}

// ---- selection and scrolling -------------------------------------------------

void CListBoxEx::SetCurSel(int index) {
    // Any value other than a valid row or -1 becomes -1, so an invalid index clears the selection.
    if (index < -1 || index >= GetCount()) {
        index = -1;
    }
    if (index == selected_) {
        ensureVisible(index);
        return;
    }
    const int old = selected_;
    selected_ = index;
    // updateItem ignores -1, so only real rows are repainted.
    updateItem(old);
    updateItem(index);
    ensureVisible(index);
}

// The only path that emits selectionChanged, and only on an actual change, so programmatic
// SetCurSel calls stay silent.
void CListBoxEx::userSelect(int index) {
    const bool changed = index != selected_;
    SetCurSel(index);
    if (changed) {
        emit selectionChanged(index);
    }
}

int CListBoxEx::GetTopIndex() const {
    return verticalScrollBar()->value();
}

void CListBoxEx::SetTopIndex(int index) {
    verticalScrollBar()->setValue(index);
}

void CListBoxEx::ensureVisible(int index) {
    if (index < 0) {
        return;
    }
    // Only whole rows count. With 5 rows visible at top 10, index 17 scrolls the top to 13, and
    // index 8 scrolls it to 8.
    const int rows = std::max(1, viewport()->height() / itemHeight_);
    const int top = GetTopIndex();
    if (index < top) {
        SetTopIndex(index);
    } else if (index >= top + rows) {
        SetTopIndex(index - rows + 1);
    }
}

void CListBoxEx::updateScrollBar() {
    // The range ends where the last row sits at the bottom. For example, 20 items with 5 visible
    // rows give a range of 0 to 15.
    const int rows = std::max(1, viewport()->height() / itemHeight_);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, GetCount() - rows));
    bar->setPageStep(rows);
    bar->setSingleStep(1);
}

int CListBoxEx::itemAt(QPoint viewportPoint) const {
    if (viewportPoint.y() < 0) {
        return -1;
    }
    // A point below the last item gives -1, so clicks in the empty area deselect.
    const int index = GetTopIndex() + viewportPoint.y() / itemHeight_;
    return index < GetCount() ? index : -1;
}

int CListBoxEx::ItemFromPoint(QPoint point) const {
    // Takes widget coordinates; GetItemRect returns the same coordinate system.
    return itemAt(viewport()->mapFrom(this, point));
}

QRect CListBoxEx::viewportItemRect(int index) const {
    return QRect(0, (index - GetTopIndex()) * itemHeight_, viewport()->width(), itemHeight_);
}

QRect CListBoxEx::GetItemRect(int index) const {
    return viewportItemRect(index).translated(viewport()->pos());
}

void CListBoxEx::updateItem(int index) {
    if (index >= 0) {
        viewport()->update(viewportItemRect(index));
    }
}

// ---- looks -------------------------------------------------------------------

void CListBoxEx::SetColours(QColor background, QColor highlight) {
    background_ = background;
    highlight_ = highlight;
    viewport()->update();
}

void CListBoxEx::SetTextColours(QColor normal, QColor focused) {
    text_ = normal;
    focusedText_ = focused;
    viewport()->update();
}

void CListBoxEx::SetHighlightTextColour(QColor colour) {
    highlightText_ = colour;
    viewport()->update();
}

void CListBoxEx::SetSelectionStyle(bool selectedHighlight) {
    selectedHighlight_ = selectedHighlight;
    viewport()->update();
}

void CListBoxEx::SetItemHeight(int height) {
    itemHeight_ = std::max(1, height);
    updateScrollBar();
    viewport()->update();
}

void CListBoxEx::SetIconSize(QSize size) {
    iconSize_ = size;
    viewport()->update();
}

void CListBoxEx::SetNoIndent(bool noIndent) {
    noIndent_ = noIndent;
    viewport()->update();
}

void CListBoxEx::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QColor back = isEnabled() ? background_ : kDisabledBackground;
    const QRect dirty = event->rect();
    // If the dirty area starts below the last row, itemAt gives -1 and drawing starts at the top
    // row.
    const int first = std::max(GetTopIndex(), itemAt(QPoint(0, dirty.top())));
    int bottom = 0;
    for (int i = first; i >= 0 && i < GetCount(); ++i) {
        const QRect r = viewportItemRect(i);
        if (r.top() > dirty.bottom()) {
            break;
        }
        drawItem(p, i, r);
        bottom = r.bottom() + 1;
    }
    // bottom stays 0 when no row was drawn, so the whole dirty area is filled with the background.
    if (bottom <= dirty.bottom()) {
        p.fillRect(QRect(dirty.left(), std::max(bottom, dirty.top()), dirty.width(),
                         dirty.bottom() - std::max(bottom, dirty.top()) + 1),
                   back);
    }
}

void CListBoxEx::drawItem(QPainter& p, int index, const QRect& r) const {
    const Item& item = items_[size_t(index)];
    const bool selected = index == selected_;
    // In selection style the selected row is lit; otherwise the hovered row is lit.
    const bool lit = selectedHighlight_ ? selected : index == hover_;
    if (!isEnabled()) {
        p.fillRect(r, kDisabledBackground);
    } else {
        p.fillRect(r, lit ? highlight_ : background_);
    }
    // Colour precedence is disabled grey, then the highlight text colour on a lit row if one is
    // set, then the focused colour on the selected row, and otherwise the normal colour.
    QColor colour = text_;
    if (!isEnabled()) {
        colour = kDisabledText;
    } else if (lit && highlightText_.isValid()) {
        colour = highlightText_;
    } else if (selected && hasFocus()) {
        colour = focusedText_;
    }
    p.setPen(colour);
    int textLeft = noIndent_ ? 0 : kPlainTextLeft;
    if (hasMark(item.kind)) {
        const QRect mark(r.left() + kMarkLeft, r.top() + (r.height() - iconSize_.height()) / 2,
                         iconSize_.width(), iconSize_.height());
        p.drawImage(mark, markImage(item.kind));
        // With a 9-pixel icon and indenting, the mark covers x 5 to 13 and the text starts at 25.
        textLeft = iconSize_.width() + (noIndent_ ? 0 : kMarkTextGap);
    }
    p.drawText(r.adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               item.text);
}

void CListBoxEx::changeEvent(QEvent* event) {
    // Row colours depend on isEnabled, so enabling or disabling needs a full repaint.
    if (event->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void CListBoxEx::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows depends on the viewport height.
    updateScrollBar();
}

// ---- input -------------------------------------------------------------------

QObject* CListBoxEx::target() const {
    // owner_ takes precedence when set; otherwise messages go to the parent object.
    return owner_ ? owner_.data() : parent();
}

void CListBoxEx::post(uint32_t message, int index, int64_t lParam) {
    if (QObject* to = target()) {
        platform::postMessage(to, message, index, lParam);
    }
}

int64_t CListBoxEx::clickValue(int index) const {
    // The item kind is sent only to an explicit owner; messages to the parent carry 0.
    return owner_ ? GetKind(index) : 0;
}

int CListBoxEx::selectAt(QPoint viewportPoint) {
    const int index = itemAt(viewportPoint);
    userSelect(index);
    return index;
}

void CListBoxEx::mousePressEvent(QMouseEvent* event) {
    // Accepted even when ignored, so presses never reach the parent widget.
    event->accept();
    if (ignoreInput_) {
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
    }
    if (event->button() == Qt::LeftButton) {
        // A click below the items selects -1 and still posts kListClicked with index -1.
        const int index = selectAt(event->position().toPoint());
        post(controls::msg::kListClicked, index, clickValue(index));
    }
}

void CListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (ignoreInput_ || event->button() != Qt::RightButton) {
        return;
    }
    const int index = selectAt(event->position().toPoint());
    post(controls::msg::kListRightUp, index, clickValue(index));
}

void CListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (ignoreInput_ || event->button() != Qt::LeftButton) {
        return;
    }
    // Reads the row without selecting, because the first press of the double click has already
    // selected it.
    const int index = itemAt(event->position().toPoint());
    if (index < 0) {
        return;
    }
    // A double click is the second press: it edits, it does not select anew.
    const int kind = GetKind(index);
    // Only plain and movement rows have an editor; other kinds ignore double clicks.
    if (kind == kPlain) {
        post(controls::msg::kListDelayEdit, index, 0);
    } else if (kind == kMovement) {
        post(controls::msg::kListMoveEdit, index, 0);
    }
}

void CListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    const int index = itemAt(event->position().toPoint());
    if (index != hover_) {
        const int old = hover_;
        hover_ = index;
        // Hover changes need a repaint only when hover drives the highlight.
        if (!selectedHighlight_) {
            updateItem(old);
            updateItem(index);
        }
    }
    event->accept();
}

bool CListBoxEx::viewportEvent(QEvent* event) {
    // Clearing hover when the mouse leaves keeps a row from staying lit after the pointer is gone.
    if (event->type() == QEvent::Leave) {
        const int old = hover_;
        hover_ = -1;
        if (!selectedHighlight_) {
            updateItem(old);
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CListBoxEx::keyPressEvent(QKeyEvent* event) {
    // Keys on an empty or ignoring list go to the base class unhandled.
    if (ignoreInput_ || GetCount() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int rows = std::max(1, viewport()->height() / itemHeight_);
    const int current = selected_;
    int next = current;
    switch (event->key()) {
        case Qt::Key_Up:
            // Up and Down from no selection (-1) both land on row 0.
            next = current < 0 ? 0 : current - 1;
            break;
        case Qt::Key_Down:
            next = current + 1;
            break;
        case Qt::Key_PageUp:
            next = current - rows;
            break;
        case Qt::Key_PageDown:
            next = current + rows;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = GetCount() - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
    // Clamping keeps the result a valid row. For example, PageDown from row 2 with 5 visible rows
    // and 4 items gives 7, which is clamped to 3.
    userSelect(std::clamp(next, 0, GetCount() - 1));
}

}  // namespace tx::macro
