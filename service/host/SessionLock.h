#pragma once

namespace tx::service {

// Locks the desktop session: starts `loginctl lock-session`, or
// `xdg-screensaver lock` where loginctl cannot be started, directly (no
// shell) and without waiting for it. Whether the lock then happens is not
// followed up: a lock that cannot be done fails silently.
class SessionLock {
public:
    static void start();
};

}  // namespace tx::service
