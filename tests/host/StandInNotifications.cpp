#include "StandInNotifications.h"

#include <QDBusConnection>

namespace tx::test {

namespace {
const QString kName = QStringLiteral("org.freedesktop.Notifications");
}

StandInNotifications::~StandInNotifications() {
    withdraw();
}

bool StandInNotifications::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    published_ = bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots) &&
                 bus.registerService(kName);
    return published_;
}

void StandInNotifications::withdraw() {
    if (published_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kName);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        published_ = false;
    }
}

uint StandInNotifications::Notify(const QString& app, uint replaces, const QString& icon,
                                  const QString& summary, const QString& body, const QStringList&,
                                  const QVariantMap& hints, int expire) {
    notices.push_back({app, replaces, icon, summary, body, hints, expire});
    // A nonzero replaces is answered with itself. Otherwise the counter is incremented first, so
    // new ids start at 1: Notify with replaces 0 returns 1, and then Notify with replaces 1
    // returns 1 again.
    return replaces != 0 ? replaces : ++next_;
}

}  // namespace tx::test
