// Which way of following the focus a session gets, from its environment.
#include "service/host/FocusWatcherChoice.h"

#include <gtest/gtest.h>
#include <QMap>

namespace tx::test {
namespace {

using service::FocusWatcherChoice;
using Kind = FocusWatcherChoice::Kind;

// `choose` takes an environment lookup and a compositor probe. In these cases an X11 session type
// or a bare DISPLAY picks X11 without probing, and a Wayland session type or WAYLAND_DISPLAY leads
// to the probe. A compositor that offers toplevels then gives Wlroots even for sway with a
// DISPLAY; otherwise the desktop name decides.
TEST(FocusChoice, TheSessionsEnvironmentPicksTheWatcher) {
    const struct {
        const char* what;
        QMap<QString, QString> environment;
        bool compositorOffersToplevels;
        Kind expected;
        // Records whether the second callable ran. For example, KDE with an X11 session type is
        // never probed, but Plasma on Wayland is, and gets KWin when the probe says false.
        bool probed;  // whether the compositor is asked
    } cases[] = {
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false, Kind::X11, false},
        {"a display and nothing else", {{"DISPLAY", ":1"}}, false, Kind::X11, false},
        {"KDE on X11",
         {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         false,
         Kind::X11,
         false},
        {"a compositor nested in an X11 session",
         {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         true,
         Kind::X11,
         false},
        {"X11 session without a display", {{"XDG_SESSION_TYPE", "x11"}}, false, Kind::None, false},
        {"sway (its X server for old programs too)",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-1"},
          {"DISPLAY", ":0"},
          {"XDG_CURRENT_DESKTOP", "sway"}},
         true,
         Kind::Wlroots,
         true},
        {"a wlroots compositor that names no desktop",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         true,
         Kind::Wlroots,
         true},
        {"Plasma on Wayland",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"DISPLAY", ":1"},
          {"XDG_CURRENT_DESKTOP", "KDE"}},
         false,
         Kind::KWin,
         true},
        {"GNOME on Wayland, as a distribution names it",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"WAYLAND_DISPLAY", "wayland-0"},
          {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         false,
         Kind::Gnome,
         true},
        {"Wayland session, socket name left to the default",
         {{"XDG_SESSION_TYPE", "Wayland"}, {"XDG_CURRENT_DESKTOP", "gnome"}},
         false,
         Kind::Gnome,
         true},
        {"another Wayland desktop",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "Weston"}},
         false,
         Kind::None,
         true},
        {"a console", {{"XDG_SESSION_TYPE", "tty"}}, false, Kind::None, false},
        {"an X server started from a console",
         {{"XDG_SESSION_TYPE", "tty"}, {"DISPLAY", ":99"}},
         false,
         Kind::X11,
         false},
        {"nothing at all", {}, false, Kind::None, false},
    };
    // "ubuntu:GNOME" and the lowercase "gnome" with "Wayland" both yield Gnome, so the desktop
    // value is matched as a colon-separated list and case does not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool probed = false;
        // The lookup returns an empty QString for a name the case does not set, as `QMap::value`
        // does for a missing key.
        const Kind kind = FocusWatcherChoice::choose(
            [&](const char* name) { return c.environment.value(QString::fromLatin1(name)); },
            [&] {
                // Set as a side effect, so the test can check that the probe runs only for the
                // cases marked as probed.
                probed = true;
                return c.compositorOffersToplevels;
            });
        EXPECT_EQ(kind, c.expected);
        EXPECT_EQ(probed, c.probed);
    }
}

}  // namespace
}  // namespace tx::test
