/*
 * A private Wayland connection binds the foreign-toplevel manager from the registry; each window
 * it announces gets a listener that stores app id and activated state as pending values until the
 * window's done event commits them and moves active_. open() runs two round trips so the list is
 * filled before start(), which then watches the socket; dispatch() reads events and hands each
 * batch's active app id to FocusChanges.
 */
#include "service/host/WlrFocusWatcher.h"

#include "platform/Log.h"

#include <wayland-client.h>
#include <QSocketNotifier>
#include <algorithm>
#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace tx::service {

namespace {

// The newest version whose events we understand; a compositor may offer less.
constexpr uint32_t kManagerVersion = 3;

// Every listener gets the watcher as its user data, set where each listener is added.
WlrFocusWatcher* self(void* data) {
    return static_cast<WlrFocusWatcher*>(data);
}

// Title, outputs and parent are not used: only the app id and the activated state matter.
void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

void onAppId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* appId) {
    if (auto* toplevel = self(data)->toplevel(handle)) {
        toplevel->pendingAppId = QString::fromUtf8(appId);
    }
}

// The state array's size is in bytes, so four bytes make one 32-bit entry; the result stays
// pending until done.
void onState(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
    auto* toplevel = self(data)->toplevel(handle);
    if (!toplevel) {
        return;
    }
    const auto* first = static_cast<const uint32_t*>(states->data);
    const auto* end = first + states->size / sizeof(uint32_t);
    toplevel->pendingActivated =
        std::find(first, end, uint32_t(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)) != end;
}

void onDone(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    self(data)->toplevelDone(handle);
}

void onClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    self(data)->toplevelClosed(handle);
}

// Follows the protocol's event order; the output handler serves both enter and leave.
const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {
    onTitle, onAppId, onOutput, onOutput, onState, onDone, onClosed, onParent,
};

void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                zwlr_foreign_toplevel_handle_v1* handle) {
    self(data)->toplevelAdded(handle);
}

void onFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    self(data)->managerFinished();
}

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {onToplevel, onFinished};

void onGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
              uint32_t version) {
    // Only the toplevel manager is bound; every other global is ignored.
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
        self(data)->bindManager(registry, id, version);
    }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

// A null name makes libwayland use WAYLAND_DISPLAY or its default socket.
std::unique_ptr<WlrFocusWatcher> WlrFocusWatcher::open(const char* display) {
    wl_display* connection = wl_display_connect(display);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<WlrFocusWatcher> watcher(new WlrFocusWatcher(connection));
    watcher->registry_ = wl_display_get_registry(connection);
    wl_registry_add_listener(watcher->registry_, &kRegistryListener, watcher.get());
    // The first round trip lists the globals, the second the windows open now.
    if (wl_display_roundtrip(connection) < 0 || !watcher->manager_ ||
        wl_display_roundtrip(connection) < 0) {
        // Returning null destroys the watcher, whose destructor releases the registry and
        // disconnects.
        return nullptr;
    }
    return watcher;
}

WlrFocusWatcher::WlrFocusWatcher(wl_display* display) : display_(display) {}

WlrFocusWatcher::~WlrFocusWatcher() {
    // The notifier goes first so the socket is no longer watched during teardown; the display is
    // disconnected last, after every object created on it.
    notifier_.reset();
    for (auto& entry : toplevels_) {
        zwlr_foreign_toplevel_handle_v1_destroy(entry.first);
    }
    if (manager_) {
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    }
    if (registry_) {
        wl_registry_destroy(registry_);
    }
    wl_display_disconnect(display_);
}

QString WlrFocusWatcher::name() const {
    return QStringLiteral("Wayland foreign toplevels (wlroots)");
}

void WlrFocusWatcher::bindManager(wl_registry* registry, uint32_t id, uint32_t version) {
    // A second manager global is ignored, keeping the first binding and its list.
    if (manager_) {
        return;
    }
    // Binds at the lower of the offered and understood versions: offered 2 gives 2, offered 5
    // gives 3.
    version_ = std::min(version, kManagerVersion);
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, id, &zwlr_foreign_toplevel_manager_v1_interface, version_));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
}

WlrFocusWatcher::Toplevel* WlrFocusWatcher::toplevel(zwlr_foreign_toplevel_handle_v1* handle) {
    const auto it = toplevels_.find(handle);
    return it == toplevels_.end() ? nullptr : &it->second;
}

void WlrFocusWatcher::toplevelAdded(zwlr_foreign_toplevel_handle_v1* handle) {
    // Starts with empty, unactivated values; nothing counts until its first done event.
    toplevels_[handle] = Toplevel{};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, this);
}

void WlrFocusWatcher::toplevelDone(zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel* toplevel = this->toplevel(handle);
    if (!toplevel) {
        return;
    }
    toplevel->appId = toplevel->pendingAppId;
    toplevel->activated = toplevel->pendingActivated;
    // Switching from A to B, B's done makes it active; A's later done leaves active_ alone since
    // it no longer points to A.
    if (toplevel->activated) {
        active_ = handle;
    } else if (active_ == handle) {
        active_ = nullptr;
    }
}

void WlrFocusWatcher::toplevelClosed(zwlr_foreign_toplevel_handle_v1* handle) {
    if (active_ == handle) {
        active_ = nullptr;
    }
    // Erased before destroying, so no entry keys on a freed handle.
    toplevels_.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

void WlrFocusWatcher::managerFinished() {
    // The compositor has let go of the list (the manager is gone with it).
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    manager_ = nullptr;
    qCInfo(lcService) << "the compositor stopped telling which window is active";
}

bool WlrFocusWatcher::start(Callback callback) {
    changes_.setCallback(std::move(callback));
    notifier_ =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatch(); });
    // Reports the window found during open() at once, before any socket data arrives.
    report();
    return true;
}

bool WlrFocusWatcher::dispatch() {
    // The reading pattern of a client with its own event loop: handle what
    // is queued, announce the read, read without blocking, handle.
    while (wl_display_prepare_read(display_) != 0) {
        // A nonzero prepare means events are already queued; they are handled before the read can
        // be prepared.
        if (wl_display_dispatch_pending(display_) < 0) {
            lose();
            return false;
        }
    }
    wl_display_flush(display_);
    if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
        lose();
        return false;
    }
    wl_display_flush(display_);
    // Once per batch: a switch between two windows is one change, not a
    // moment with no window in between.
    report();
    return true;
}

void WlrFocusWatcher::lose() {
    // Only the notifier is stopped, so a dead socket no longer wakes the loop and nothing more is
    // reported.
    if (notifier_) {
        notifier_->setEnabled(false);
    }
    qCInfo(lcService) << "lost the compositor: the focus is no longer followed";
}

void WlrFocusWatcher::report() {
    common::FocusedProgram program;
    // With no activated window the program stays empty and is reported that way.
    if (const Toplevel* active = active_ ? toplevel(active_) : nullptr) {
        program.appId = active->appId;
    }
    changes_.report(program);
}

}  // namespace tx::service
