#pragma once

#include <memory>

typedef struct _XDisplay Display;

namespace tx::service {

// A private Xlib connection to the session's display. Xlib's default answer
// to a refused request is to end the process; on these connections a refused
// request is only noted (a pointer device can go away between being listed
// and being changed), and sync() tells whether one happened.
class XDisplayConnection {
public:
    // Null when no display is reachable.
    static std::unique_ptr<XDisplayConnection> open();
    ~XDisplayConnection();
    XDisplayConnection(const XDisplayConnection&) = delete;
    XDisplayConnection& operator=(const XDisplayConnection&) = delete;

    Display* get() const { return display_; }
    // Waits until the server has handled every request sent; false when it
    // refused any of them since the last sync.
    bool sync();

private:
    explicit XDisplayConnection(Display* display) : display_(display) {}

    Display* display_;
};

}  // namespace tx::service
