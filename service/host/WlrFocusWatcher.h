#pragma once

#include "service/host/FocusChanges.h"
#include "service/host/FocusWatcher.h"

#include <map>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace tx::service {

// Follows the activated toplevel of a wlroots compositor (sway and others)
// through its foreign-toplevel list, on a Wayland connection of its own read
// when its socket has data. The compositor tells each window's application
// id, not its process: the focused program is that id alone. No activated
// window (the focus on the desktop, the last window closed) is an unknown
// program.
class WlrFocusWatcher : public FocusWatcher {
public:
    // Null when no compositor is reachable or it offers no toplevel list.
    // display: a socket name or path as WAYLAND_DISPLAY takes it (null: the
    // session's).
    static std::unique_ptr<WlrFocusWatcher> open(const char* display = nullptr);
    ~WlrFocusWatcher() override;

    bool start(Callback callback) override;
    QString name() const override;

    // Reads and handles what the compositor has sent (the socket notifier
    // calls it). False once the connection is lost.
    bool dispatch();

    // What the compositor tells of one window, as its events arrive; a
    // change counts when the compositor says it is complete ("done").
    struct Toplevel {
        QString appId;
        bool activated = false;
        QString pendingAppId;
        bool pendingActivated = false;
    };
    // Protocol listeners' entry points.
    void toplevelAdded(zwlr_foreign_toplevel_handle_v1* handle);
    void toplevelDone(zwlr_foreign_toplevel_handle_v1* handle);
    void toplevelClosed(zwlr_foreign_toplevel_handle_v1* handle);
    void managerFinished();
    Toplevel* toplevel(zwlr_foreign_toplevel_handle_v1* handle);
    void bindManager(wl_registry* registry, uint32_t id, uint32_t version);

private:
    explicit WlrFocusWatcher(wl_display* display);
    void report();
    void lose();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    uint32_t version_ = 0;
    std::map<zwlr_foreign_toplevel_handle_v1*, Toplevel> toplevels_;
    // The window activated last, when it still is.
    zwlr_foreign_toplevel_handle_v1* active_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    FocusChanges changes_;
};

}  // namespace tx::service
