/*
 * Takes the focus reports that the desktop shell's script sends as bus calls and passes on the
 * ones that change the program. start() gives the callback to FocusChanges and creates a
 * FocusCallReceiver that queues every call to kPath onto this object's thread. It then registers
 * that object and claims kBusName, and runs checkInstalled() only when both succeed. handle()
 * checks each call's method, then its sender against the current owner of shellName, then its
 * arguments through FocusReport. It answers with an error at the first failure, else with an empty
 * reply, and only then reports the program.
 */
#include "service/host/BusFocusWatcher.h"

#include "platform/Log.h"
#include "service/host/FocusCallReceiver.h"
#include "service/host/FocusReport.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace tx::service {

namespace {

// The text declares the four in-arguments in the order FocusReport::parse reads them, so changing
// one side means changing the other.
QString introspection() {
    return QStringLiteral(
               "<interface name=\"%1\"><method name=\"%2\">"
               "<arg name=\"windowClass\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"instance\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"appId\" type=\"s\" direction=\"in\"/>"
               "<arg name=\"pid\" type=\"i\" direction=\"in\"/>"
               "</method></interface>")
        .arg(QLatin1String(BusFocusWatcher::kInterface), QLatin1String(BusFocusWatcher::kMethod));
}

}  // namespace

BusFocusWatcher::BusFocusWatcher(QDBusConnection bus, QString shellName)
    : bus_(std::move(bus)), shellName_(std::move(shellName)) {}

// The flags make the destructor give back only what start() actually obtained; the object stays
// registered if claiming the name failed.
BusFocusWatcher::~BusFocusWatcher() {
    if (named_) {
        bus_.unregisterService(QLatin1String(kBusName));
    }
    if (registered_) {
        bus_.unregisterObject(QLatin1String(kPath));
    }
}

bool BusFocusWatcher::start(Callback callback) {
    changes_.setCallback(std::move(callback));
    receiver_ = std::make_unique<FocusCallReceiver>(
        [this](const QDBusMessage& call) { handle(call); }, introspection());
    // The name is only asked for once the object is registered, so named_ implies registered_; a
    // missing bus connection leaves both false.
    registered_ =
        bus_.isConnected() && bus_.registerVirtualObject(QLatin1String(kPath), receiver_.get());
    named_ = registered_ && bus_.registerService(QLatin1String(kBusName));
    if (!named_) {
        qCInfo(lcService).noquote()
            << "cannot take" << kBusName << "on the session bus:" << bus_.lastError().message();
        return false;
    }
    checkInstalled();
    return true;
}

void BusFocusWatcher::handle(const QDBusMessage& call) {
    // A call that names no interface is still taken when its member matches; any other interface
    // or member gets UnknownMethod.
    if ((!call.interface().isEmpty() && call.interface() != QLatin1String(kInterface)) ||
        call.member() != QLatin1String(kMethod)) {
        bus_.send(call.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("no method %1").arg(call.member())));
        return;
    }
    if (!fromShell(call)) {
        bus_.send(call.createErrorReply(
            QDBusError::AccessDenied, QStringLiteral("only %1 reports the focus").arg(shellName_)));
        return;
    }
    QString why;
    const auto program = FocusReport::parse(call.arguments(), &why);
    if (!program) {
        bus_.send(call.createErrorReply(QDBusError::InvalidArgs, why));
        return;
    }
    // The caller gets its reply before the callback runs, whatever the callback then does.
    bus_.send(call.createReply());
    changes_.report(*program);
}

bool BusFocusWatcher::fromShell(const QDBusMessage& call) {
    // The owner is looked up again for every call, so a shell that restarted under a new unique
    // name is still recognized; a failed lookup, such as an unowned name, rejects the call.
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(shellName_);
    return owner.isValid() && !call.service().isEmpty() && owner.value() == call.service();
}

void BusFocusWatcher::advise(const QString& text) {
    // The advice goes out at most once. Without a setter nothing is sent and advised_ stays false,
    // so a text given after setAdvice() can still arrive.
    if (advised_ || !advice_) {
        return;
    }
    advised_ = true;
    advice_(text);
}

}  // namespace tx::service
