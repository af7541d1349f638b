/*
 * Claims every message to its path, marks its reply as delayed and queues the handler call onto
 * this object's thread; introspection returns the fixed text it was given.
 */
#include "service/host/FocusCallReceiver.h"

#include <QDBusMessage>

namespace tx::service {

FocusCallReceiver::FocusCallReceiver(Handler handler, QString introspection)
    : handler_(std::move(handler)), introspection_(std::move(introspection)) {}

bool FocusCallReceiver::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // With the reply delayed, QtDBus sends no automatic answer, so the handler must send one.
    message.setDelayedReply(true);
    QMetaObject::invokeMethod(
        this, [this, message] { handler_(message); }, Qt::QueuedConnection);
    return true;
}

QString FocusCallReceiver::introspect(const QString&) const {
    return introspection_;
}

}  // namespace tx::service
