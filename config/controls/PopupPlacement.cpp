#include "config/controls/PopupPlacement.h"

#include <QGuiApplication>
#include <QWidget>

namespace tx::controls {

bool PopupPlacement::onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::WindowFlags PopupPlacement::flags() {
    // Qt makes a tooltip-type window with a transient parent an xdg popup
    // without grab, positioned relative to that parent; a Qt::Popup would
    // grab the pointer and close on the first click elsewhere.
    const Qt::WindowFlags kind = onWayland() ? Qt::ToolTip : Qt::Tool | Qt::WindowStaysOnTopHint;
    return kind | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
}

void PopupPlacement::attach(QWidget& popup, QWidget* owner, const QRect& screenGeometry) {
    popup.setParent(owner, flags());
    popup.setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt hands Wayland the position relative to the transient parent's
    // window, whose own position it takes as the origin there: the owner's
    // screen coordinates come out as the right offset.
    popup.setGeometry(screenGeometry);
}

}  // namespace tx::controls
