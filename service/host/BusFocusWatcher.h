#pragma once

#include "service/host/FocusChanges.h"
#include "service/host/FocusWatcher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <memory>

namespace tx::service {

class FocusCallReceiver;

// The focus as the desktop's own script reports it by calling the service
// on the session bus (our KWin script, our GNOME Shell extension): the
// service owns kBusName and serves kMethod at kPath. Only calls from the
// connection that owns the desktop's own bus name are taken (the script
// runs inside the desktop shell); their arguments are checked as untrusted
// input (FocusReport). Each call is answered, errors by name.
class BusFocusWatcher : public FocusWatcher {
public:
    static constexpr const char* kBusName = "org.example.tx90r4.Focus";
    static constexpr const char* kPath = "/org/example/tx90r4/Focus";
    static constexpr const char* kInterface = "org.example.tx90r4.Focus";
    static constexpr const char* kMethod = "WindowActivated";

    ~BusFocusWatcher() override;

    // Owns the name and serves the path; false when either is refused
    // (another service has them, no session bus).
    bool start(Callback callback) override;
    void setAdvice(Advice advice) override { advice_ = std::move(advice); }

    // A call that reached the path (the receiver hands it over on this
    // object's thread); answered here.
    void handle(const QDBusMessage& call);

protected:
    // shellName: the bus name the desktop shell owns (org.kde.KWin, ...).
    BusFocusWatcher(QDBusConnection bus, QString shellName);
    // Asks the desktop whether our script or extension runs; says what to do
    // through advise() when it does not. Called once by start().
    virtual void checkInstalled() = 0;
    void advise(const QString& text);
    QDBusConnection& bus() { return bus_; }
    const QString& shellName() const { return shellName_; }
    // Parent of the questions still waiting for their answer: they go with us.
    QObject* pending() { return &pending_; }

private:
    bool fromShell(const QDBusMessage& call);

    QDBusConnection bus_;
    QString shellName_;
    std::unique_ptr<FocusCallReceiver> receiver_;
    bool registered_ = false;
    bool named_ = false;
    FocusChanges changes_;
    Advice advice_;
    bool advised_ = false;
    QObject pending_;
};

}  // namespace tx::service
