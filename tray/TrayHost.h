#pragma once

namespace tx::tray {

// Whether the desktop has a notification area to take an icon: a
// StatusNotifier host on the session bus, or an XEmbed system tray on X11.
// Asked before Qt is, because Qt looks for the bus route only once per
// process: asking Qt while the panel is not up yet would leave that route
// closed for good.
class TrayHost {
public:
    static bool statusNotifierHostPresent();
    static bool xembedTrayPresent();
    static bool present() { return statusNotifierHostPresent() || xembedTrayPresent(); }
};

}  // namespace tx::tray
