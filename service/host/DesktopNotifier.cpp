/*
 * Sends desktop notices over the session bus without waiting for an answer. show() builds a Notify
 * call and sends it asynchronously. A watcher parented to pending_ then stores the id the server
 * returns, for the next notice to replace, or logs the first failure.
 */
#include "service/host/DesktopNotifier.h"

#include "platform/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tx::service {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DesktopNotifier::show(const QString& summary) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("transient"), true},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar(0))},
                            {QStringLiteral("category"), QStringLiteral("device")}};
    // The Notify arguments are: application name, id to replace (0 asks for a new notice), icon,
    // summary, empty body, no actions, hints and timeout in ms. Two notices shown before the first
    // answer arrives both carry the older id.
    call << QStringLiteral("TX90R4") << lastId_ << QStringLiteral("input-mouse") << summary
         << QString() << QStringList() << hints << int(kExpireMs);
    // Both the parent and the connection context are pending_, so watchers still waiting die with
    // the notifier and the lambda never runs on a destroyed this.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &pending_);
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, &pending_, [this](QDBusPendingCallWatcher* w) {
            const QDBusPendingReply<uint32_t> reply = *w;
            if (reply.isError()) {
                // Said once: a desktop without notices stays quiet.
                if (!warned_) {
                    warned_ = true;
                    qCInfo(lcService).noquote() << "no desktop notices:" << reply.error().message();
                }
            } else {
                lastId_ = reply.value();
            }
            // deleteLater is used because the watcher is still emitting finished when this runs.
            w->deleteLater();
        });
}

std::unique_ptr<Notifier> createNotifier() {
    return std::make_unique<DesktopNotifier>();
}

}  // namespace tx::service
