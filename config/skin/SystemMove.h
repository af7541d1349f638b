#pragma once

#include <functional>

class QWindow;

namespace tx::skin {

// Moving a borderless window by the window system: `start` hands the drag to
// the window manager (false when it cannot, then the window moves itself);
// `cancel` ends a move the window manager may still be waiting to run. Under
// X11 the manager can receive the move request after the button is already
// up and would then follow the pointer until the next click.
struct SystemMove {
    std::function<bool(QWindow&)> start;
    std::function<void(QWindow&)> cancel;

    // The window system's own: Qt's move request, and the X11 cancel message
    // (nothing to cancel elsewhere, where the compositor ends a move itself).
    static SystemMove windowSystem();
};

}  // namespace tx::skin
