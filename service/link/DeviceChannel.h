#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace tx::service {

class DeviceList;
class HidLink;

// Report exchanges with the mouse, one at a time: the window thread's
// transfers and the input-report thread's profile steps never interleave a
// request with another's answer. Each call first looks up the device id of
// the wanted collection, and is written to the raw exchange log when that
// is on.
//
// A call that does not reach the mouse marks the channel failed: later calls
// are skipped until the next beginTransfer(), so a transfer stops at its
// first failure instead of carrying on (and reading zeros) as if it had
// succeeded.
class DeviceChannel {
public:
    DeviceChannel(HidLink& link, const DeviceList& devices);

    // Starts a transfer: clears the failure mark.
    void beginTransfer() { failed_ = false; }
    // Whether a call failed since the last beginTransfer().
    bool failed() const { return failed_; }

    bool send(uint32_t selector, const uint8_t* report, int length);
    // Sends the request, then reads its answer into `answer` (which the
    // caller has prepared: zeroed, report id and command set).
    bool exchange(uint32_t selector, const uint8_t* request, int requestLength, uint8_t* answer,
                  int answerLength);
    bool writeConsumer(uint32_t selector, const uint8_t* data, int length);

private:
    bool result(bool ok);

    HidLink& link_;
    const DeviceList& devices_;
    std::mutex mutex_;
    std::atomic<bool> failed_{false};
};

}  // namespace tx::service
