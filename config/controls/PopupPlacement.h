#pragma once

#include <QRect>
#include <Qt>

class QWidget;

namespace tx::controls {

// The popups of the window (image menus, sub-menus, the macro name menu)
// belong to an owner window and open at a point beside it. Under X11 that
// is a frameless tool window above its owner at a screen position. A
// Wayland compositor ignores where a top-level window asks to be, so there
// the popup is a popup surface of its owner, placed relative to it; it takes
// no pointer grab and no focus, so it stays open until its owner closes it,
// as it does under X11.
struct PopupPlacement {
    // The window flags of such a popup on this window system.
    static Qt::WindowFlags flags();
    // Makes popup a window of owner's (its transient parent), at the screen
    // rectangle given in the owner's screen coordinates.
    static void attach(QWidget& popup, QWidget* owner, const QRect& screenGeometry);
    // Whether this program talks to a Wayland compositor.
    static bool onWayland();
};

}  // namespace tx::controls
