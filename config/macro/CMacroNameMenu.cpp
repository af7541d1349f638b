#include "config/macro/CMacroNameMenu.h"

#include "config/controls/ControlMessages.h"
#include "config/controls/PopupPlacement.h"
#include "config/controls/SkinLayout.h"
#include "config/macro/CListBoxEx.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace tx::macro {

namespace {

const QColor kFrame(255, 255, 0);
const QColor kHighlight(222, 222, 0);

// The name list with a frame line under the last row and along the right
// edge.
class NameList : public CListBoxEx {
public:
    using CListBoxEx::CListBoxEx;

protected:
    void paintEvent(QPaintEvent* event) override {
        CListBoxEx::paintEvent(event);
        if (GetCount() == 0) {
            return;
        }
        QPainter p(viewport());
        p.setPen(kFrame);
        const int right = viewport()->width() - 1;
        const int bottom = GetItemRect(GetCount() - 1).bottom() - viewport()->y();
        p.drawLine(0, bottom, right, bottom);
        p.drawLine(right, 0, right, bottom);
    }
};

}  // namespace

CMacroNameMenu::CMacroNameMenu(QWidget* owner, const QStringList& names)
    : QWidget(nullptr, controls::PopupPlacement::flags()),
      MessageReceiver(this),
      owner_(owner),
      names_(names),
      list_(new NameList(this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    connect(list_, &CListBoxEx::selectionChanged, this, [this](int index) { choose(index); });
    // Every name is a plain item: its double click comes as the delay edit.
    messageMap().bind(controls::msg::kListDelayEdit, [this](int64_t index, int64_t) {
        choose(int(index));
        return int64_t{0};
    });
    // The name the keys highlighted is selected already: its click is the
    // choice, though the selection does not change.
    messageMap().bind(controls::msg::kListClicked, [this](int64_t index, int64_t) {
        if (keyRow_ >= 0 && index == keyRow_) {
            choose(int(index));
        }
        return int64_t{0};
    });
}

bool CMacroNameMenu::handleKey(int key) {
    const int count = list_->GetCount();
    switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (count > 0) {
                const int by = key == Qt::Key_Down ? 1 : -1;
                keyRow_ = keyRow_ < 0 ? (by > 0 ? 0 : count - 1) : (keyRow_ + by + count) % count;
                // Once the keys work the list, the row they chose is lit
                // (not the one under the pointer).
                list_->SetSelectionStyle(true);
                list_->SetCurSel(keyRow_);
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            choose(keyRow_);
            return true;
        default:
            return false;
    }
}

CMacroNameMenu::~CMacroNameMenu() = default;

// As tall as its rows (the frame line is the last row's bottom), up to the
// most the menu shows at once (the list scrolls beyond), and never less than
// a row.
void CMacroNameMenu::place() {
    namespace M = controls::layout::menu;
    const int rows = std::max(1, int(names_.size()));
    const int height = std::min(rows * CListBoxEx::kDefaultItemHeight, M::kMacroNameHeight);
    controls::PopupPlacement::attach(*this, owner_,
                                     QRect(position_, QSize(M::kMacroNameWidth, height)));
}

void CMacroNameMenu::Create() {
    place();
    list_->setGeometry(rect());
    list_->SetColours(Qt::black, kHighlight);
    list_->SetTextColours(Qt::white, Qt::white);
    list_->SetHighlightTextColour(Qt::black);
    for (const QString& name : names_) {
        list_->Add(CListBoxEx::kPlain, name);
    }
    show();
}

void CMacroNameMenu::choose(int index) {
    if (index >= 0 && owner_) {
        platform::postMessage(owner_, controls::msg::kMacroChosen, index, 0);
    }
}

}  // namespace tx::macro
