/*
 * Starts the session locker, falling back to xdg-screensaver, without waiting for either program.
 */
#include "service/host/SessionLock.h"

#include "platform/Launcher.h"

namespace tx::service {

void SessionLock::start() {
    platform::Launcher::startWithFallback(
        QStringLiteral("loginctl"), {QStringLiteral("lock-session")},
        QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")});
}

}  // namespace tx::service
