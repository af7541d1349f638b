#include "service/host/XDisplayConnection.h"

#include "platform/Log.h"

#include <X11/Xlib.h>
#include <map>
#include <mutex>
#include <utility>

namespace tx::service {

namespace {

// The error handler is process-wide: it notes errors on our connections and
// hands every other connection's errors to the handler it replaced.
std::mutex gMutex;
std::map<Display*, bool> gRefused;
XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

int noteError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard lock(gMutex);
        auto it = gRefused.find(display);
        if (it != gRefused.end()) {
            it->second = true;
            qCDebug(lcService) << "X request refused, error" << event->error_code << "request"
                               << event->request_code << "minor" << event->minor_code;
            return 0;
        }
    }
    return gPrevious ? gPrevious(display, event) : 0;
}

}  // namespace

std::unique_ptr<XDisplayConnection> XDisplayConnection::open() {
    // Keys come from the input-report thread(s), presets from the UI thread.
    // libX11 1.8 and later does this on its own; older ones need it asked.
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    std::lock_guard lock(gMutex);
    if (!gInstalled) {
        gPrevious = XSetErrorHandler(noteError);
        gInstalled = true;
    }
    gRefused[display] = false;
    return std::unique_ptr<XDisplayConnection>(new XDisplayConnection(display));
}

XDisplayConnection::~XDisplayConnection() {
    XCloseDisplay(display_);
    std::lock_guard lock(gMutex);
    gRefused.erase(display_);
}

bool XDisplayConnection::sync() {
    XSync(display_, False);
    std::lock_guard lock(gMutex);
    return !std::exchange(gRefused[display_], false);
}

}  // namespace tx::service
