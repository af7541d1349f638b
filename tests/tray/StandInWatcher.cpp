/*
 * Plays the panel's StatusNotifierWatcher on the session bus. publish() first exports this object
 * at the watcher path, with all slots, signals and properties, then claims the watcher's bus name,
 * and the destructor withdraws both. A name that registers through the exported slot is recorded
 * once and watched for unregistration; when its owner leaves the bus, ownerLeft drops it and
 * announces the removal. registeredItems, read by the tests, is the list kept by these two paths.
 */
#include "StandInWatcher.h"

#include <QDBusConnection>

namespace tx::test {

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");

}  // namespace

StandInWatcher::StandInWatcher() {
    owners_.setConnection(QDBusConnection::sessionBus());
    owners_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&owners_, &QDBusServiceWatcher::serviceUnregistered, this, &StandInWatcher::ownerLeft);
}

StandInWatcher::~StandInWatcher() {
    withdraw();
}

bool StandInWatcher::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The && skips the name claim when exporting the object fails.
    published_ =
        bus.registerObject(kPath, this,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                               QDBusConnection::ExportAllProperties) &&
        bus.registerService(kService);
    return published_;
}

void StandInWatcher::withdraw() {
    if (!published_) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    published_ = false;
}

void StandInWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath,
                                                const QDBusMessage& message) {
    // Items name either their bus name or, with the sender's name, a path.
    const QString service = serviceOrPath.startsWith('/') ? message.service() : serviceOrPath;
    // A repeated registration is ignored, so the signal and the watch are each added once per
    // name.
    if (!items_.contains(service)) {
        items_.append(service);
        owners_.addWatchedService(service);
        emit StatusNotifierItemRegistered(service);
    }
}

void StandInWatcher::RegisterStatusNotifierHost(const QString&) {}

void StandInWatcher::ownerLeft(const QString& service) {
    // removeAll is checked so only names this watcher recorded are unwatched and announced.
    if (items_.removeAll(service) > 0) {
        owners_.removeWatchedService(service);
        emit StatusNotifierItemUnregistered(service);
    }
}

}  // namespace tx::test
