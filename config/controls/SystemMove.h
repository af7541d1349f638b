#pragma once

#include <functional>

class QPoint;
class QWindow;

namespace tx::controls {

// Moving a borderless window by the window system: `start` hands the drag,
// begun with the press at a screen point, to the window manager (false when
// it cannot, then the window moves itself);
// `cancel` ends a move the window manager may still be waiting to run. Under
// X11 the manager can receive the move request after the button is already
// up and would then follow the pointer until the next click.
struct SystemMove {
    std::function<bool(QWindow&, const QPoint& pressedAt)> start;
    std::function<void(QWindow&)> cancel;

    // The window system's own: under X11 the move and cancel messages to the
    // window manager; elsewhere Qt's move request (the compositor ends the
    // move itself).
    static SystemMove windowSystem();
};

}  // namespace tx::controls
