/*
 * Decides from environment variables alone whether a window system is there, and reports its
 * absence on stderr.
 */
#include "platform/DesktopSession.h"

#include <cstdio>
#include <cstdlib>

namespace tx::platform {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset, so DISPLAY= does not count as a display.
    return value && *value;
}

}  // namespace

bool DesktopSession::available() {
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

bool DesktopSession::requireFor(const char* program) {
    if (available()) {
        return true;
    }
    std::fprintf(stderr, "%s: no desktop session (DISPLAY or WAYLAND_DISPLAY); nothing to show\n",
                 program);
    return false;
}

}  // namespace tx::platform
