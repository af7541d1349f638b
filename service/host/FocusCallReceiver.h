#pragma once

#include <QDBusVirtualObject>
#include <functional>

namespace tx::service {

// Takes every call to one bus path and hands it, answer pending, to a
// handler on the thread this object lives on (the bus may deliver on a
// thread of its own); the handler answers it.
class FocusCallReceiver : public QDBusVirtualObject {
public:
    using Handler = std::function<void(const QDBusMessage&)>;
    FocusCallReceiver(Handler handler, QString introspection);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    Handler handler_;
    QString introspection_;
};

}  // namespace tx::service
