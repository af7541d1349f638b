#pragma once

#include <QString>
#include <functional>

namespace tx::service {

// Which way of following the focus this session offers, from its
// environment: X11 in an X11 session with a display; on Wayland the
// compositor's own toplevel list when it offers one (wlroots compositors),
// else our KWin script or GNOME Shell extension as XDG_CURRENT_DESKTOP
// names the desktop; else none.
class FocusWatcherChoice {
public:
    enum class Kind { None, X11, Wlroots, KWin, Gnome };

    // An environment variable's value ("" when unset).
    using Environment = std::function<QString(const char* name)>;
    // Whether the Wayland compositor offers the wlroots toplevel list;
    // asked only on Wayland.
    using Probe = std::function<bool()>;

    static Kind choose(const Environment& environment, const Probe& offersToplevels);
};

}  // namespace tx::service
