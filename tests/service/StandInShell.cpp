/*
 * Plays a desktop shell on the session bus over a connection opened only for it. publish registers
 * this object at two paths and then claims the bus name. handleMessage counts every incoming call
 * in questions and answers the two status queries from scriptLoaded and extensionInfo, which a
 * test may change first. report calls the focus-watcher service the way the shell's script would
 * and waits for the answer. The destructor gives up the name and closes the connection.
 */
#include "StandInShell.h"

#include "ProgramRunner.h"
#include "service/host/BusFocusWatcher.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>

namespace tx::test {

namespace {

// Each call yields a new name, "tx-standin-shell-1" and then "tx-standin-shell-2", so two shells
// in one process open two connections instead of sharing one.
QString connectionName() {
    static int count = 0;
    return QStringLiteral("tx-standin-shell-%1").arg(++count);
}

}  // namespace

// The private connection is what lets each shell own its bus name and objects independently of the
// test process's default session connection.
StandInShell::StandInShell(QString busName)
    : busName_(std::move(busName)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName())) {}

StandInShell::~StandInShell() {
    // The name goes at once, for the next stand-in of the same shell.
    bus_.unregisterService(busName_);
    // The name is taken first because bus_ is emptied on the next line, dropping this object's
    // handle before the connection is disconnected by name.
    const QString name = bus_.name();
    bus_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(name);
}

bool StandInShell::publish() {
    // The objects are registered before the name is claimed, so a caller that sees the name
    // already finds both paths; && stops at the first failure and skips the later steps.
    return bus_.registerVirtualObject(QStringLiteral("/Scripting"), this) &&
           bus_.registerVirtualObject(QStringLiteral("/org/gnome/Shell"), this) &&
           bus_.registerService(busName_);
}

QString StandInShell::report(const QVariantList& arguments, const QString& method) {
    using service::BusFocusWatcher;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(BusFocusWatcher::kBusName), QLatin1String(BusFocusWatcher::kPath),
        QLatin1String(BusFocusWatcher::kInterface), method);
    call.setArguments(arguments);
    // The service may be in this process: serve its events while waiting.
    QDBusPendingCall pending = bus_.asyncCall(call, 10000);
    if (!pumpUntil([&] { return pending.isFinished(); })) {
        return QStringLiteral("no answer");
    }
    // An empty string means the call succeeded; a failed call yields the D-Bus error name.
    return pending.isError() ? pending.error().name() : QString();
}

bool StandInShell::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Unknown members are counted as well, before dispatch.
    ++questions;
    if (message.member() == QLatin1String("isScriptLoaded")) {
        return connection.send(message.createReply(scriptLoaded));
    }
    if (message.member() == QLatin1String("GetExtensionInfo")) {
        return connection.send(message.createReply(extensionInfo));
    }
    // Any other member is left unanswered by this object.
    return false;
}

// No introspection data is offered; callers reach the two methods by name alone.
QString StandInShell::introspect(const QString&) const {
    return {};
}

}  // namespace tx::test
