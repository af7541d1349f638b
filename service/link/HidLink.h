#pragma once

#include "service/link/DeviceState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

class QObject;

namespace tx::service {

// The HID access library: one interface with the operations the service
// calls (their order at registration: setFilter, setInputCallback,
// registerWindow). Backends: the real mouse through hidapi, or the virtual
// mouse. All calls may come from any thread.
class HidLink {
public:
    using InputCallback = std::function<void(int reportId, const uint8_t* data, int length)>;

    virtual ~HidLink();

    virtual void setFilter(const DeviceFilter& filter) = 0;
    // Called for every input report, on a thread of the link.
    void setInputCallback(InputCallback callback);
    // Starts watching; every collection that opens or closes is then posted
    // to the window as (message, 1, token), see takeNotification(). False
    // when the link cannot work at all.
    bool registerWindow(QObject* window, uint32_t message);
    // As registerWindow, but every announcement goes to the listener at once
    // (on the link's thread) instead of to a window; for a link that is
    // part of another.
    using Listener = std::function<void(const DeviceState&)>;
    bool registerListener(Listener listener);
    // Stops watching and closes every collection.
    virtual void close() = 0;

    // Each call returns false when it did not reach the mouse (no such
    // collection, or the device failed); the caller stops its transfer then.

    // A report whose byte 0 is its report id, to the collection with that id.
    virtual bool sendReport(int deviceId, const uint8_t* report, int length) = 0;
    // The answer to the preceding request, laid out like the request; the
    // buffer is left as it is when there is none.
    virtual bool readAnswer(int deviceId, uint8_t* buffer, int length) = 0;
    // A request and the read of its answer, as one step; a backend may send
    // both at once.
    virtual bool exchange(int deviceId, const uint8_t* request, int requestLength, uint8_t* answer,
                          int answerLength);
    // Eight data bytes to the collection (the consumer collection's writes).
    virtual bool writeConsumer(int deviceId, const uint8_t* data, int length) = 0;

    // Whether the collections open now are the virtual mouse's.
    virtual bool servesVirtualMouse() const { return false; }

    // The announcement behind a notification's lParam. Each token is good
    // once; a forged or replayed one yields false (and nothing is read).
    bool takeNotification(int64_t token, DeviceState* state);

protected:
    // Backend part of registerWindow: start watching.
    virtual bool start() = 0;
    // Queues the announcement of one collection for the registered window.
    void announce(const DeviceState& state);
    // Stops further announcements (backends call it from close()).
    void unregisterWindow();
    // Hands an input report (byte 0 its report id) to the callback.
    void deliverInput(const uint8_t* data, int length);

private:
    std::mutex callbackMutex_;
    InputCallback callback_;
    std::mutex notifyMutex_;
    QObject* window_ = nullptr;
    Listener listener_;
    uint32_t message_ = 0;
    int64_t nextToken_ = 1;
    std::map<int64_t, DeviceState> pending_;
};

}  // namespace tx::service
