#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tx::test {

// A headless Weston compositor of its own for one test program: a private
// XDG_RUNTIME_DIR holds its socket. `start` points this process at it
// (XDG_RUNTIME_DIR, WAYLAND_DISPLAY, QT_QPA_PLATFORM=wayland) before the
// QApplication exists; the compositor is ended with the object.
class WestonSession {
public:
    WestonSession();
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // False, with the reason in why(), when weston cannot start at all.
    bool start(int width = 1280, int height = 1024);
    QString why() const { return why_; }
    QString runtimeDir() const { return runtime_.path(); }
    QString socketName() const { return socket_; }

private:
    QTemporaryDir runtime_;
    QString socket_;
    QString why_;
    std::unique_ptr<QProcess> weston_;
};

// For tests run under WestonSession: true when the compositor is up; the
// programme's main() sets it.
bool westonRunning();
void setWestonRunning(bool running);

}  // namespace tx::test
