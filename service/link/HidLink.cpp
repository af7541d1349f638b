/*
 * Keeps the input callback and one notification target, a window or a listener, for every backend.
 * Backends call announce(), deliverInput() and unregisterWindow(), and a window trades each posted
 * token for its DeviceState through takeNotification().
 */
#include "service/link/HidLink.h"

#include "platform/MessageReceiver.h"

namespace tx::service {

HidLink::~HidLink() = default;

bool HidLink::exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                       int answerLength) {
    // The read runs only when the send succeeded.
    return sendReport(deviceId, request, requestLength) &&
           readAnswer(deviceId, answer, answerLength);
}

void HidLink::setInputCallback(InputCallback callback) {
    std::lock_guard lock(callbackMutex_);
    callback_ = std::move(callback);
}

void HidLink::deliverInput(const uint8_t* data, int length) {
    InputCallback callback;
    {
        std::lock_guard lock(callbackMutex_);
        // Copied so the callback runs without the mutex held and may itself call setInputCallback.
        callback = callback_;
    }
    // length > 0 keeps data[0] in bounds; byte 0 is passed on as the report id.
    if (callback && length > 0) {
        callback(data[0], data, length);
    }
}

bool HidLink::registerWindow(QObject* window, uint32_t message) {
    {
        std::lock_guard lock(notifyMutex_);
        window_ = window;
        message_ = message;
        // Only one target is kept: registering a window drops the listener, and registerListener
        // drops the window.
        listener_ = nullptr;
    }
    return start();
}

bool HidLink::registerListener(Listener listener) {
    {
        std::lock_guard lock(notifyMutex_);
        window_ = nullptr;
        listener_ = std::move(listener);
    }
    return start();
}

void HidLink::unregisterWindow() {
    std::lock_guard lock(notifyMutex_);
    window_ = nullptr;
    listener_ = nullptr;
    // Tokens already posted but not yet taken then yield false.
    pending_.clear();
}

void HidLink::announce(const DeviceState& state) {
    std::lock_guard lock(notifyMutex_);
    if (listener_) {
        listener_(state);  // under the lock: announcements keep their order
        return;
    }
    if (!window_) {
        return;
    }
    // The window gets a token instead of a pointer: a message from another
    // program can then never make the service read memory it names.
    const int64_t token = nextToken_++;
    // An entry stays until it is taken or until unregisterWindow clears the map.
    pending_.emplace(token, state);
    platform::postMessage(window_, message_, 1, token);
}

bool HidLink::takeNotification(int64_t token, DeviceState* state) {
    std::lock_guard lock(notifyMutex_);
    const auto it = pending_.find(token);
    if (it == pending_.end()) {
        return false;
    }
    *state = it->second;
    pending_.erase(it);
    return true;
}

}  // namespace tx::service
