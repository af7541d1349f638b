/*
 * Asks KWin's scripting interface over D-Bus whether the focus script kScriptId is loaded, and
 * calls advise() with enabling instructions when the reply is false. The call is asynchronous: the
 * watcher is a child of pending(), which is also the connection's context. A failed call is only
 * logged and gives no advice, since the script's state is then unknown.
 */
#include "service/host/KWinFocusWatcher.h"

#include "platform/Log.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tx::service {

KWinFocusWatcher::KWinFocusWatcher(QDBusConnection bus)
    : BusFocusWatcher(std::move(bus), QStringLiteral("org.kde.KWin")) {}

QString KWinFocusWatcher::name() const {
    return QStringLiteral("KWin script %1").arg(QLatin1String(kScriptId));
}

void KWinFocusWatcher::checkInstalled() {
    QDBusMessage call = QDBusMessage::createMethodCall(shellName(), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"),
                                                       QStringLiteral("isScriptLoaded"));
    call << QLatin1String(kScriptId);
    auto* watcher = new QDBusPendingCallWatcher(bus().asyncCall(call), pending());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, pending(),
                     [this](QDBusPendingCallWatcher* w) {
                         // The reply is read as one boolean. deleteLater is used because the
                         // watcher is still emitting finished while the lambda runs.
                         const QDBusPendingReply<bool> reply = *w;
                         w->deleteLater();
                         if (reply.isError()) {
                             qCInfo(lcService).noquote()
                                 << "cannot ask KWin about its scripts:" << reply.error().message();
                         } else if (!reply.value()) {
                             advise(QStringLiteral(
                                 "Profiles follow programs once the KWin script \"TX90R4 focus\" "
                                 "is enabled (System Settings, Window Management, KWin Scripts)."));
                         }
                     });
}

}  // namespace tx::service
