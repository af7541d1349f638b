#pragma once

#include "service/host/FocusChanges.h"
#include "service/host/FocusWatcher.h"

#include <memory>

class QSocketNotifier;

namespace tx::service {

class XDisplayConnection;

// Follows the root window's _NET_ACTIVE_WINDOW by property-change events on
// a connection of its own, read when the connection's socket has data. The
// active window's program is its _NET_WM_PID's /proc/PID/exe and its
// WM_CLASS. A window that is gone by the time it is asked about reads as an
// unknown program.
class X11FocusWatcher : public FocusWatcher {
public:
    // Null when no display is reachable.
    static std::unique_ptr<X11FocusWatcher> open();
    ~X11FocusWatcher() override;

    bool start(Callback callback) override;
    QString name() const override;

    // Handles what the server has sent (the socket notifier calls it).
    void dispatch();
    // The program of the window that is active now.
    common::FocusedProgram activeProgram();

private:
    explicit X11FocusWatcher(std::unique_ptr<XDisplayConnection> connection);
    unsigned long activeWindow();
    void report();

    std::unique_ptr<XDisplayConnection> connection_;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned long activeAtom_ = 0;
    unsigned long pidAtom_ = 0;
    unsigned long nameAtom_ = 0;
    unsigned long utf8Atom_ = 0;
    QString hostName_;  // compared with a window's WM_CLIENT_MACHINE
    FocusChanges changes_;
};

}  // namespace tx::service
