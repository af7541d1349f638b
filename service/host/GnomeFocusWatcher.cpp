/*
 * Asks GNOME Shell over D-Bus whether the focus extension named by kExtensionUuid is running, and
 * calls advise() with enabling instructions when it is not. checkInstalled, an override of
 * BusFocusWatcher, makes the call asynchronously. A QDBusPendingCallWatcher parented to pending()
 * delivers the reply map to a lambda that reads its "state" entry. A failed call is only logged.
 */
#include "service/host/GnomeFocusWatcher.h"

#include "platform/Log.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tx::service {

namespace {

// The shell's state of an extension that runs (ENABLED, later ACTIVE).
constexpr int kRunning = 1;

}  // namespace

GnomeFocusWatcher::GnomeFocusWatcher(QDBusConnection bus)
    : BusFocusWatcher(std::move(bus), QStringLiteral("org.gnome.Shell")) {}

QString GnomeFocusWatcher::name() const {
    return QStringLiteral("GNOME Shell extension %1").arg(QLatin1String(kExtensionUuid));
}

void GnomeFocusWatcher::checkInstalled() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        shellName(), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
    call << QLatin1String(kExtensionUuid);
    // The watcher is a child of pending(), and pending() is also the connection's context, so the
    // watcher and the lambda that captures this go away together with that object.
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), pending());
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, pending(), [this](QDBusPendingCallWatcher* w) {
            // deleteLater rather than delete, because the watcher is still emitting finished while
            // the lambda runs.
            const QDBusPendingReply<QVariantMap> reply = *w;
            w->deleteLater();
            if (reply.isError()) {
                qCInfo(lcService).noquote()
                    << "cannot ask GNOME Shell about its extensions:" << reply.error().message();
                // On a failed call the extension's state is unknown, so no advice is given.
                return;
            }
            // An unknown extension is an empty list: no state either.
            if (reply.value().value(QStringLiteral("state")).toDouble() != kRunning) {
                advise(QStringLiteral(
                           "Profiles follow programs once the GNOME Shell extension \"TX90R4 "
                           "focus\" is enabled (Extensions, or: gnome-extensions enable %1).")
                           .arg(QLatin1String(kExtensionUuid)));
            }
        });
}

}  // namespace tx::service
