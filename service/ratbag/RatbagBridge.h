#pragma once

#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "service/ratbag/RatbagObjects.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFileSystemWatcher>
#include <functional>
#include <memory>
#include <vector>

namespace tx::service::ratbag {

// The mouse served to the clients of the org.freedesktop.ratbag1 interface
// (a graphical configurator and a command-line tool), over the same settings
// model as the window and tx90r4ctl. What a client sets is held back and
// shown to it until it commits; the commit applies each change through the
// model (saved in Mouse.ini), then asks the service to send it to the mouse.
// A change of Mouse.ini made elsewhere is announced as property changes.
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
    // The settings as the clients see them: the file's, with the changes not
    // yet committed.
    const common::MouseSettings& shown() const { return *shown_; }
    bool hasPendingChanges() const { return !edits_.empty(); }

private:
    // A change held until the commit: how it shows, and how it is applied.
    struct Edit {
        std::function<void(common::MouseSettings&)> show;
        std::function<common::MouseConfig::Outcome(common::MouseConfig&)> apply;
    };
    using Reply = std::optional<QDBusMessage>;

    Reply dispatch(const Node& node, const QDBusMessage& message);
    Reply properties(const Node& node, const QDBusMessage& message);
    Reply set(const Node& node, const QString& name, const QVariant& value,
              const QDBusMessage& message);
    Reply setProfile(const QString& name, const QVariant& value, const QDBusMessage& message);
    Reply setResolution(const Node& node, const QVariant& value, const QDBusMessage& message);
    Reply setMapping(const Node& node, const QVariant& value, const QDBusMessage& message);
    Reply setKey(const Node& node, const QVariant& value, const QDBusMessage& message);
    Reply setLed(const QString& name, const QVariant& value, const QDBusMessage& message);
    Reply call(const Node& node, const QDBusMessage& message);

    void stage(Edit edit);
    void stageButton(const Node& node, uint8_t code);
    uint32_t commit();
    // Shows `next` and signals every property that differs from what was shown.
    void show(const common::MouseSettings& next);
    void signalChanges(const common::MouseSettings& before, const common::MouseSettings& after);
    void signalResync();

    QDBusConnection bus_;
    Tell tell_;
    common::MouseConfig model_;
    std::unique_ptr<common::MouseSettings> shown_;
    std::vector<Edit> edits_;
    QFileSystemWatcher watcher_;
    bool served_ = false;
};

}  // namespace tx::service::ratbag
