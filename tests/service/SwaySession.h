#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tx::test {

// A headless sway of its own for one test, in a private runtime folder, with
// no input devices and no X server. Run as root (a test machine), it runs as
// "nobody": sway refuses to run as root. Ended with the object.
class SwaySession {
public:
    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // False, with the reason in why(), when sway cannot start here.
    bool start();
    QString why() const { return why_; }
    // The compositor's socket as a full path (WAYLAND_DISPLAY takes it).
    QString socketPath() const { return socket_; }
    // Runs swaymsg with these arguments on this sway; true when it succeeds.
    bool command(const QString& command);

private:
    QString findSocket(const QString& pattern) const;

    QTemporaryDir runtime_;
    QString socket_;
    QString ipc_;
    QString why_;
    std::unique_ptr<QProcess> sway_;
};

}  // namespace tx::test
