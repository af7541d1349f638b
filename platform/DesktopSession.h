#pragma once

namespace tx::platform {

// Whether a window system is there to show windows and icons on. Without
// one, Qt's widget programs would abort at start; ours end quietly instead.
class DesktopSession {
public:
    // A display (X11 or Wayland) or an explicit Qt platform is set.
    static bool available();
    // available(), else one line on stderr naming the program; for main().
    static bool requireFor(const char* program);
};

}  // namespace tx::platform
