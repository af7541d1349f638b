#include "config/macro/CMacroNameMenu.h"

#include "config/skin/ControlMessages.h"
#include "config/skin/SkinGlobals.h"
#include "config/skin/SkinLayout.h"
#include "platform/MessageReceiver.h"

#include <QPainter>

namespace tx::keys {

namespace {

constexpr int kRowHeight = 20;
const QColor kFrame(255, 255, 0);
const QColor kHighlight(222, 222, 0);

}  // namespace

CMacroNameMenu::CMacroNameMenu(QWidget* owner, const QStringList& names)
    : QListWidget(owner), owner_(owner) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setFrameShape(QFrame::NoFrame);
    setFont(skin::SkinGlobals::interfaceFont(14));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Highlight, kHighlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) { choose(row); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { choose(row(item)); });
}

void CMacroNameMenu::Create() {
    namespace M = skin::layout::menu;
    setGeometry(position_.x(), position_.y(), M::kMacroNameWidth, M::kMacroNameHeight);
    show();
}

void CMacroNameMenu::choose(int index) {
    if (index >= 0 && owner_) {
        platform::postMessage(owner_, skin::msg::kMacroChosen, index, 0);
    }
}

void CMacroNameMenu::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // A frame line under the last row and along the right edge.
    QPainter p(viewport());
    p.setPen(kFrame);
    const int bottom = count() * kRowHeight - 1;
    p.drawLine(0, bottom, viewport()->width() - 1, bottom);
    p.drawLine(viewport()->width() - 1, 0, viewport()->width() - 1, bottom);
}

}  // namespace tx::keys
