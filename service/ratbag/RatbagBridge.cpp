/*
 * Offers the mouse's settings to ratbag clients on the session bus as a virtual object tree.
 * handleMessage() parses the path into a Node, and dispatch() routes Properties calls to
 * properties() and set() and interface methods to call(). Signals queued in afterReply_ are
 * flushed after each reply. Each client's writes are staged in clients_ as its own view over the
 * settings file and reach the file only through commit(), which applies them in one change and
 * passes the resulting service requests to tell_. fileTable_ holds the file's last announced
 * properties, so announce() can signal only what changed.
 */
#include "service/ratbag/RatbagBridge.h"

#include "service/ServiceLog.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusVariant>
#include <QFileInfo>

namespace tx::service::ratbag {

namespace {

using Kind = Node::Kind;
using common::MouseConfig;
using common::MouseSettings;

// Results of the interface's methods: 0, or one of its error codes.
constexpr uint32_t kSuccess = 0;
// uint32_t(-1000) wraps to 4294966296, the unsigned form of -1000, which call() and commit()
// return as their failure code.
constexpr uint32_t kErrorDevice = uint32_t(-1000);

constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

// An empty client broadcasts to every listener; a named one gets a signal targeted at that client
// alone.
QDBusMessage signalTo(const QString& client, const Node& node, const char* interface,
                      const char* member) {
    // A client's own changes and what was put back for it are for it alone.
    return client.isEmpty()
               ? QDBusMessage::createSignal(node.path(), QLatin1String(interface),
                                            QLatin1String(member))
               : QDBusMessage::createTargetedSignal(client, node.path(), QLatin1String(interface),
                                                    QLatin1String(member));
}

}  // namespace

RatbagBridge::RatbagBridge(const QString& settingsPath, Tell tell, QDBusConnection bus)
    : bus_(std::move(bus)),
      tell_(std::move(tell)),
      model_(settingsPath),
      clients_(model_.settings()) {
    RatbagObjects::registerTypes();
    // The bridge only reads the file; the service keeps it complete.
    model_.read();
    // The first baseline is the file just read, so the first announce() compares against it.
    fileTable_ = tableOf(model_.settings());
    // Writers replace the file: its folder tells when.
    watcher_.addPath(QFileInfo(settingsPath).absolutePath());
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                     [this] { settingsChanged(); });
    // clients_ calls this when a client leaves the bus; the bridge only logs it.
    clients_.gone = [](const QString& client) {
        qCInfo(lcService).noquote()
            << "ratbag client" << client << "left: its changes not committed are dropped";
    };
}

RatbagBridge::~RatbagBridge() {
    // Undoes only what a successful serve() registered; a failed serve() has already removed its
    // object tree.
    if (served_) {
        bus_.unregisterService(QLatin1String(names::kService));
        bus_.unregisterObject(QLatin1String(names::kRoot), QDBusConnection::UnregisterTree);
    }
}

bool RatbagBridge::serve() {
    if (!bus_.isConnected()) {
        qCInfo(lcService) << "no session bus: the mouse is not offered to ratbag clients";
        return false;
    }
    if (!bus_.registerVirtualObject(QLatin1String(names::kRoot), this, QDBusConnection::SubPath)) {
        qCWarning(lcService) << "cannot register the ratbag objects on the session bus";
        return false;
    }
    if (!bus_.registerService(QLatin1String(names::kService))) {
        qCWarning(lcService).noquote()
            << "the session bus name" << names::kService
            << "is taken by another program: the mouse is not offered to ratbag clients";
        // Removes the tree registered above, so a false return leaves nothing registered.
        bus_.unregisterObject(QLatin1String(names::kRoot), QDBusConnection::UnregisterTree);
        return false;
    }
    // Serving goes on without client tracking; only a departed client's staged changes are
    // affected.
    if (!clients_.watch(bus_)) {
        qCWarning(lcService) << "cannot follow the session bus's clients: changes a ratbag client "
                                "leaves uncommitted stay until it commits";
    }
    // Every signal builder checks served_, so nothing is queued before this point.
    served_ = true;
    return true;
}

QString RatbagBridge::introspect(const QString& path) const {
    const auto node = Node::parse(path);
    // An unknown path introspects as an empty string.
    return node ? RatbagObjects::introspection(*node) : QString();
}

bool RatbagBridge::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false leaves the message to Qt's own handling.
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() == QLatin1String(kIntrospectable)) {
        return false;  // introspection is answered from introspect()
    }
    const auto node = Node::parse(message.path());
    if (!node) {
        return false;
    }
    // Signals are queued per message and sent after the reply, so a client gets its call's reply
    // before the changes that call caused.
    afterReply_.clear();
    const Reply reply = dispatch(*node, message);
    // No reply means the interface is not this node's; false hands the message back.
    if (!reply) {
        return false;
    }
    connection.send(*reply);
    flush();
    return true;
}

RatbagBridge::Reply RatbagBridge::dispatch(const Node& node, const QDBusMessage& message) {
    if (message.interface() == QLatin1String(names::kProperties)) {
        return properties(node, message);
    }
    // An empty interface name matches the node's own interface.
    if (message.interface().isEmpty() || message.interface() == QLatin1String(node.interface())) {
        return call(node, message);
    }
    return std::nullopt;
}

RatbagBridge::Reply RatbagBridge::properties(const Node& node, const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    // ours holds for the node's interface or an empty name; a GetAll on another interface answers
    // an empty map, not an error.
    const bool ours = !args.isEmpty() && (args[0].toString() == QLatin1String(node.interface()) ||
                                          args[0].toString().isEmpty());
    // Reads answer from the calling client's view, so it sees its own staged changes.
    const MouseSettings& view = clients_.view(message.service());
    if (member == QLatin1String("GetAll") && args.size() == 1) {
        QVariantMap all;
        if (ours) {
            for (const Property& property : RatbagObjects::properties(node, view)) {
                all.insert(property.name, property.value);
            }
        }
        return message.createReply(QVariant::fromValue(all));
    }
    if (member == QLatin1String("Get") && args.size() == 2 && ours) {
        for (const Property& property : RatbagObjects::properties(node, view)) {
            if (property.name == args[1].toString()) {
                return message.createReply(QVariant::fromValue(QDBusVariant(property.value)));
            }
        }
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("no property %1").arg(args[1].toString()));
    }
    if (member == QLatin1String("Set") && args.size() == 3 && ours) {
        const QVariant value = args[2].value<QDBusVariant>().variant();
        return set(node, args[1].toString(), value, message);
    }
    // Reached by any other member or argument count, and by a Get or Set on another interface.
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("unknown interface or arguments"));
}

RatbagBridge::Reply RatbagBridge::set(const Node& node, const QString& name, const QVariant& value,
                                      const QDBusMessage& message) {
    bool known = false;
    // Only the name is checked here, against the file's properties rather than the client's view.
    for (const Property& property : RatbagObjects::properties(node, model_.settings())) {
        known |= property.name == name;
    }
    if (!known) {
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("no property %1").arg(name));
    }
    // RatbagWrites decides from the node, name and value alone; a refusal carries its own error
    // and reason.
    const Verdict verdict = RatbagWrites::property(node, name, value);
    if (verdict.kind == Verdict::Kind::Refuse) {
        return message.createErrorReply(verdict.error, verdict.reason);
    }
    // With refusals handled above, carryOut fails here only when staging is refused.
    if (!carryOut(node, name, verdict, message)) {
        return message.createErrorReply(
            QDBusError::LimitsExceeded,
            QStringLiteral("too many changes not committed: commit or leave them first"));
    }
    return message.createReply();
}

RatbagBridge::Reply RatbagBridge::call(const Node& node, const QDBusMessage& message) {
    const QString member = message.member();
    auto result = [&](uint32_t code) { return message.createReply(QVariant::fromValue(code)); };
    // Commit is handled before RatbagWrites and answers 0 or kErrorDevice as a value, not as a
    // D-Bus error.
    if (node.kind == Kind::Device && member == QLatin1String("Commit")) {
        return result(commit(message.service()));
    }
    const auto verdict = RatbagWrites::method(node, member);
    if (!verdict) {
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        QStringLiteral("no method %1").arg(member));
    }
    // Methods answer the interface's code: 0 on success, kErrorDevice when the verdict refused or
    // staging failed.
    return result(carryOut(node, QString(), *verdict, message) ? kSuccess : kErrorDevice);
}

bool RatbagBridge::carryOut(const Node& node, const QString& property, const Verdict& verdict,
                            const QDBusMessage& message) {
    const QString client = message.service();
    switch (verdict.kind) {
        case Verdict::Kind::Refuse:
            return false;
        case Verdict::Kind::Accept:
            return true;
        case Verdict::Kind::PutBack:
            // As the interface's daemon answers for a device that refuses a
            // value: taken, then the shown value goes back to the client,
            // which tells its user the device was reset.
            qCInfo(lcService).noquote()
                << "a ratbag client's change was put back:" << verdict.reason;
            // The property is re-signalled from the client's view, then Resync follows; both go to
            // that client only.
            signalProperty(node, property, client);
            signalResync(client);
            return true;
        case Verdict::Kind::Stage:
            break;
    }
    // Comparing the client's view before and after staging signals side effects on other
    // properties too.
    const Table before = tableOf(clients_.view(client));
    if (!clients_.stage(client, verdict.edit)) {
        return false;
    }
    // The client shows what it wrote; where the mouse keeps another value (the
    // nearest brightness, say) or other properties follow, it hears so.
    signalChanges(before, tableOf(clients_.view(client)), client);
    // Methods pass an empty property name, so only the table difference is signalled for them.
    if (!property.isEmpty()) {
        signalProperty(node, property, client);
    }
    return true;
}

uint32_t RatbagBridge::commit(const QString& client) {
    // A client with nothing staged gets success without the file being touched.
    if (!clients_.staging(client)) {
        return kSuccess;
    }
    // Every client's shown table is captured before take() and changeAll(), which move the views
    // to the new file.
    std::map<QString, Table> believed;
    for (const QString& name : clients_.names()) {
        believed[name] = tableOf(clients_.view(name));
    }
    const std::vector<StagedEdit> edits = clients_.take(client);
    std::vector<common::ServiceRequest> requests;
    // The client's edits are applied in their staged order inside one changeAll() call.
    const MouseConfig::Outcome out = model_.changeAll(
        [&](MouseSettings& s) {
            for (const StagedEdit& edit : edits) {
                edit.apply(s);
            }
        },
        &requests);
    const bool failed = out.refused() || !out.saved;
    if (failed) {
        qCWarning(lcService).noquote()
            << "a ratbag client's changes were not applied, none of them:"
            << (out.refused() ? out.reason : QStringLiteral("the settings file cannot be written"));
    }
    // Collected requests are passed to tell_ even when the commit failed.
    for (const common::ServiceRequest& request : requests) {
        tell_(request);
    }
    // fileChanged() runs before announce(), so the views compared there already reflect the file.
    clients_.fileChanged();
    announce(std::move(believed));
    if (failed) {
        // The interface's way to say a commit failed: the client shows the
        // settings as they are and tells its user.
        signalResync(client);
        return kErrorDevice;
    }
    return kSuccess;
}

void RatbagBridge::settingsChanged() {
    std::map<QString, Table> believed;
    for (const QString& name : clients_.names()) {
        believed[name] = tableOf(clients_.view(name));
    }
    // Tables were captured before the reload; without a change nothing is signalled.
    if (!model_.reloadIfChanged()) {
        return;
    }
    clients_.fileChanged();
    announce(std::move(believed));
    // Runs outside any message handler, so the queued signals go out at once.
    flush();
}

void RatbagBridge::flush() {
    for (const QDBusMessage& signal : afterReply_) {
        bus_.send(signal);
    }
    afterReply_.clear();
}

// One row per node, in RatbagObjects::all() order; signalChanges and announce match rows and
// properties by index.
RatbagBridge::Table RatbagBridge::tableOf(const MouseSettings& s) {
    Table table;
    for (const Node& node : RatbagObjects::all()) {
        table.push_back(RatbagObjects::properties(node, s));
    }
    return table;
}

void RatbagBridge::announce(std::map<QString, Table> believed) {
    const Table file = tableOf(model_.settings());
    // Broadcasts the file's own changes since the last announcement.
    signalChanges(fileTable_, file, QString());
    // A client with changes of its own was shown those: it hears the file's
    // changes above, then what its own view holds instead.
    for (auto& [client, shown] : believed) {
        for (size_t n = 0; n < shown.size(); ++n) {
            for (size_t i = 0; i < shown[n].size(); ++i) {
                // Where the file changed, the broadcast already told the client, so its shown
                // value becomes the file's. Only a differing staged value is then signalled: with
                // the file going from 50 to 80 and a client view still at 60, that client hears
                // 80, then 60.
                if (fileTable_[n][i].text != file[n][i].text) {
                    shown[n][i] = file[n][i];
                }
            }
        }
        signalChanges(shown, tableOf(clients_.view(client)), client);
    }
    // The file's table becomes the baseline for the next announcement.
    fileTable_ = file;
}

void RatbagBridge::signalChanges(const Table& before, const Table& after, const QString& client) {
    if (!served_) {
        return;
    }
    const std::vector<Node> nodes = RatbagObjects::all();
    // Bounded by all three sizes, so tables of different lengths compare only over their common
    // rows.
    for (size_t n = 0; n < nodes.size() && n < before.size() && n < after.size(); ++n) {
        QVariantMap changed;
        for (size_t i = 0; i < after[n].size() && i < before[n].size(); ++i) {
            // Properties are compared by text but sent with their value; each node gets one
            // PropertiesChanged holding all its changes and an empty invalidated list.
            if (before[n][i].text != after[n][i].text) {
                changed.insert(after[n][i].name, after[n][i].value);
            }
        }
        if (!changed.isEmpty()) {
            QDBusMessage signal =
                signalTo(client, nodes[n], names::kProperties, "PropertiesChanged");
            signal << QString::fromLatin1(nodes[n].interface()) << changed << QStringList();
            afterReply_.push_back(signal);
        }
    }
}

void RatbagBridge::signalProperty(const Node& node, const QString& name, const QString& client) {
    if (!served_) {
        return;
    }
    // The value comes from the client's view; a signal is queued for each property of that name.
    for (const Property& property : RatbagObjects::properties(node, clients_.view(client))) {
        if (property.name == name) {
            QDBusMessage signal = signalTo(client, node, names::kProperties, "PropertiesChanged");
            signal << QString::fromLatin1(node.interface())
                   << QVariantMap{{property.name, property.value}} << QStringList();
            afterReply_.push_back(signal);
        }
    }
}

void RatbagBridge::signalResync(const QString& client) {
    if (served_) {
        // Resync is sent on the device node built with zeros, targeted at the client or broadcast
        // when the client is empty.
        afterReply_.push_back(signalTo(client, Node{Kind::Device, 0, 0}, names::kDevice, "Resync"));
    }
}

}  // namespace tx::service::ratbag
