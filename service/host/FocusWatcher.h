#pragma once

#include "common/ProfileLinks.h"

#include <QString>
#include <functional>
#include <memory>

namespace tx::service {

// Tells which program has the keyboard focus, each time it changes, from the
// desktop's own notifications (never by polling). One implementation per
// kind of desktop; the service only sees this interface.
class FocusWatcher {
public:
    using Callback = std::function<void(const common::FocusedProgram&)>;

    virtual ~FocusWatcher() = default;
    // Starts watching on the calling thread's event loop; the callback gets
    // the program focused now (where the desktop can be asked; a desktop
    // whose script reports the focus tells it at its next report), then
    // every change. False when this desktop offers no way to watch (the
    // watcher then stays silent).
    virtual bool start(Callback callback) = 0;
    // For the log: what is watched ("X11 _NET_ACTIVE_WINDOW").
    virtual QString name() const = 0;

    // Gets what the user must do before the focus can be followed (enable
    // the desktop's extension), once, if the watcher finds out it is
    // needed. Set before start().
    using Advice = std::function<void(const QString&)>;
    virtual void setAdvice(Advice advice) { (void)advice; }
};

// The watcher for this session as FocusWatcherChoice picks it from the
// environment, or none (null) when it offers no way to watch.
std::unique_ptr<FocusWatcher> createFocusWatcher();

}  // namespace tx::service
