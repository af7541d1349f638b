#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace tx::test {

// The desktop's notification server on this process's session bus (a
// private one: tests run under dbus-run-session). It keeps every notice and
// answers with the id it replaced, or a new one.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString app;
        uint replaces;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int expire;
    };

    ~StandInNotifications() override;
    bool publish();
    void withdraw();
    std::vector<Notice> notices;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire);

private:
    uint next_ = 0;
    bool published_ = false;
};

}  // namespace tx::test
