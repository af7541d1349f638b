#pragma once

namespace tx::service {

// Locks the desktop session: starts `loginctl lock-session`, and
// `xdg-screensaver lock` when loginctl cannot be started or ends with an
// error, directly (no shell) and without waiting for either. Whether the
// lock then happens is not followed up: a lock that cannot be done fails
// silently.
class SessionLock {
public:
    static void start();
};

}  // namespace tx::service
