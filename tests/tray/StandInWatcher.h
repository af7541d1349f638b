#pragma once

#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>

namespace tx::test {

// A StatusNotifierWatcher with a host, as a panel runs it, on the test's
// private session bus: it records the items that register and forgets
// those whose owner leaves the bus.
class StandInWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    StandInWatcher();
    ~StandInWatcher() override;

    // Takes the watcher's name and path on the session bus.
    bool publish();
    void withdraw();

    QStringList registeredItems() const { return items_; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    void ownerLeft(const QString& service);

    QStringList items_;
    QDBusServiceWatcher owners_;
    bool published_ = false;
};

}  // namespace tx::test
