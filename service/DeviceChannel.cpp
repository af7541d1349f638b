/*
 * Runs each transfer to the HidLink under one mutex, after turning the selector into a device id
 * through DeviceList.
 */
#include "service/DeviceChannel.h"

#include "service/DeviceList.h"
#include "service/HidLink.h"

namespace tx::service {

DeviceChannel::DeviceChannel(HidLink& link, const DeviceList& devices)
    : link_(link), devices_(devices) {}

void DeviceChannel::send(uint32_t selector, const uint8_t* report, int length) {
    std::lock_guard lock(mutex_);
    // The id lookup is inside the lock too, so another caller cannot slip in between a lookup and
    // its transfer.
    link_.sendReport(devices_.deviceIdFor(selector), report, length);
}

void DeviceChannel::exchange(uint32_t selector, const uint8_t* request, int requestLength,
                             uint8_t* answer, int answerLength) {
    std::lock_guard lock(mutex_);
    link_.exchange(devices_.deviceIdFor(selector), request, requestLength, answer, answerLength);
}

void DeviceChannel::writeConsumer(uint32_t selector, const uint8_t* data, int length) {
    std::lock_guard lock(mutex_);
    link_.writeConsumer(devices_.deviceIdFor(selector), data, length);
}

}  // namespace tx::service
