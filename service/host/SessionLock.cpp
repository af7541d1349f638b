#include "service/host/SessionLock.h"

#include "platform/Launcher.h"

namespace tx::service {

void SessionLock::start() {
    using tx::platform::Launcher;
    if (!Launcher::start(QStringLiteral("loginctl"), {QStringLiteral("lock-session")})) {
        Launcher::start(QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")});
    }
}

}  // namespace tx::service
