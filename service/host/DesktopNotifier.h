#pragma once

#include "service/host/Notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <cstdint>

namespace tx::service {

// Notices through org.freedesktop.Notifications: each one replaces the id
// the server gave the previous one, expires after kExpireMs and is marked
// transient (not kept in the desktop's history). The call does not wait for
// the server; its answer (the id) is taken when it comes.
class DesktopNotifier : public Notifier {
public:
    static constexpr int kExpireMs = 1500;

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());
    void show(const QString& summary) override;
    uint32_t lastId() const { return lastId_; }

private:
    QDBusConnection bus_;
    uint32_t lastId_ = 0;
    bool warned_ = false;
    // Parent of the calls still waiting for their answer: they go with us.
    QObject pending_;
};

}  // namespace tx::service
