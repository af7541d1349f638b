#pragma once

#include <cstdint>
#include <mutex>

namespace tx::service {

class DeviceList;
class HidLink;

// Report exchanges with the mouse, one at a time: the window thread's
// transfers and the input-report thread's profile steps never interleave a
// request with another's answer. Each call first looks up the device id of
// the wanted collection.
class DeviceChannel {
public:
    DeviceChannel(HidLink& link, const DeviceList& devices);

    void send(uint32_t selector, const uint8_t* report, int length);
    // Sends the request, then reads its answer into `answer` (which the
    // caller has prepared: zeroed, report id and command set).
    void exchange(uint32_t selector, const uint8_t* request, int requestLength, uint8_t* answer,
                  int answerLength);
    void writeConsumer(uint32_t selector, const uint8_t* data, int length);

private:
    HidLink& link_;
    const DeviceList& devices_;
    std::mutex mutex_;
};

}  // namespace tx::service
