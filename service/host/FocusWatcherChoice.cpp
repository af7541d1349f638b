#include "service/host/FocusWatcherChoice.h"

#include "service/host/GnomeFocusWatcher.h"
#include "service/host/KWinFocusWatcher.h"
#include "service/host/WlrFocusWatcher.h"
#include "service/host/X11FocusWatcher.h"

#include <QStringList>

namespace tx::service {

FocusWatcherChoice::Kind FocusWatcherChoice::choose(const Environment& environment,
                                                    const Probe& offersToplevels) {
    const QString session = environment("XDG_SESSION_TYPE").toLower();
    const bool waylandDisplay = !environment("WAYLAND_DISPLAY").isEmpty();
    // Under Wayland the X server sees only its own clients' windows: what it
    // calls active says nothing about the focus. A Wayland compositor
    // started inside an X11 session is one of its windows; an X server
    // started from a console is the desktop.
    const bool wayland =
        session == QLatin1String("wayland") || (session != QLatin1String("x11") && waylandDisplay);
    if (!wayland) {
        return environment("DISPLAY").isEmpty() ? Kind::None : Kind::X11;
    }
    if (offersToplevels()) {
        return Kind::Wlroots;
    }
    const QStringList desktops =
        environment("XDG_CURRENT_DESKTOP").toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (desktops.contains(QLatin1String("kde"))) {
        return Kind::KWin;
    }
    if (desktops.contains(QLatin1String("gnome"))) {
        return Kind::Gnome;
    }
    return Kind::None;
}

std::unique_ptr<FocusWatcher> createFocusWatcher() {
    std::unique_ptr<WlrFocusWatcher> wlroots;
    const auto kind =
        FocusWatcherChoice::choose([](const char* name) { return qEnvironmentVariable(name); },
                                   [&] {
                                       wlroots = WlrFocusWatcher::open();
                                       return wlroots != nullptr;
                                   });
    switch (kind) {
        case FocusWatcherChoice::Kind::X11:
            return X11FocusWatcher::open();
        case FocusWatcherChoice::Kind::Wlroots:
            return wlroots;
        case FocusWatcherChoice::Kind::KWin:
            return std::make_unique<KWinFocusWatcher>();
        case FocusWatcherChoice::Kind::Gnome:
            return std::make_unique<GnomeFocusWatcher>();
        case FocusWatcherChoice::Kind::None:
            break;
    }
    return nullptr;
}

}  // namespace tx::service
