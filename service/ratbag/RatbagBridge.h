#pragma once

#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "service/ratbag/RatbagClients.h"
#include "service/ratbag/RatbagObjects.h"
#include "service/ratbag/RatbagWrites.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFileSystemWatcher>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tx::service::ratbag {

// The mouse served to the clients of the org.freedesktop.ratbag1 interface
// (a graphical configurator and a command-line tool), over the same settings
// model as the window and tx90r4ctl. What a client sets is held back for
// that client alone (RatbagClients) until it commits; the commit applies all
// of its changes to one copy of the settings, checks the result once, saves
// it once and asks the service to send it, or keeps nothing. A change of
// Mouse.ini made elsewhere is announced as property changes.
class RatbagBridge : public QDBusVirtualObject {
public:
    // What the service is asked after a commit (posted to its own window).
    using Tell = std::function<void(const common::ServiceRequest&)>;

    RatbagBridge(const QString& settingsPath, Tell tell,
                 QDBusConnection bus = QDBusConnection::sessionBus());
    ~RatbagBridge() override;

    // Registers the objects and takes the interface's name on the bus; false,
    // said why in the log, when either cannot be had (another program holds
    // the name), and the bridge then serves nothing.
    bool serve();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Reads the settings file again and announces what changed.
    void settingsChanged();
    // The settings as the file holds them, and as a client (by its unique
    // bus name) sees them: the file's with its changes not yet committed.
    const common::MouseSettings& shown() const { return model_.settings(); }
    const common::MouseSettings& shownTo(const QString& client) const {
        return clients_.view(client);
    }
    bool hasPendingChanges() const { return !clients_.names().empty(); }
    size_t pendingChanges(const QString& client) const { return clients_.edits(client); }

private:
    using Reply = std::optional<QDBusMessage>;
    // Every object's properties, in the order of RatbagObjects::all().
    using Table = std::vector<std::vector<Property>>;

    Reply dispatch(const Node& node, const QDBusMessage& message);
    Reply properties(const Node& node, const QDBusMessage& message);
    Reply set(const Node& node, const QString& name, const QVariant& value,
              const QDBusMessage& message);
    Reply call(const Node& node, const QDBusMessage& message);
    // Carries out a verdict for the sender of `message`; false when it
    // cannot (a refusal, or no room for another change).
    bool carryOut(const Node& node, const QString& property, const Verdict& verdict,
                  const QDBusMessage& message);
    uint32_t commit(const QString& client);

    static Table tableOf(const common::MouseSettings& s);
    // The file is as the model holds it now: every client hears what changed
    // from what it was shown (`believed`: what a client with changes of its
    // own was shown before).
    void announce(std::map<QString, Table> believed);
    // PropertiesChanged for what differs between two tables, to one client
    // (empty: to all).
    void signalChanges(const Table& before, const Table& after, const QString& client);
    void signalProperty(const Node& node, const QString& name, const QString& client);
    void signalResync(const QString& client);
    // Sends the signals queued: after a call's answer, so a client takes its
    // answer first and the corrections after it.
    void flush();

    QDBusConnection bus_;
    Tell tell_;
    common::MouseConfig model_;
    RatbagClients clients_;
    Table fileTable_;  // the file's settings as last announced
    QFileSystemWatcher watcher_;
    std::vector<QDBusMessage> afterReply_;  // signals that follow the answer
    bool served_ = false;
};

}  // namespace tx::service::ratbag
