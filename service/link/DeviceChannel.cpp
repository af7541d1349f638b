/*
 * Serialises exchanges with the mouse under one mutex and logs each to the raw log. The first
 * failed call sets a mark that makes later calls fail at once until beginTransfer() clears it.
 */
#include "service/link/DeviceChannel.h"

#include "service/link/DeviceList.h"
#include "service/link/DeviceState.h"
#include "service/link/HidLink.h"
#include "service/link/RawLog.h"

namespace tx::service {

DeviceChannel::DeviceChannel(HidLink& link, const DeviceList& devices)
    : link_(link), devices_(devices) {}

// Only sets the mark; a success never clears it.
bool DeviceChannel::result(bool ok) {
    if (!ok) {
        failed_ = true;
    }
    return ok;
}

bool DeviceChannel::send(uint32_t selector, const uint8_t* report, int length) {
    std::lock_guard lock(mutex_);
    // A skipped call is neither sent nor logged.
    if (failed_) {
        return false;
    }
    rawlog::line("send", selector, report, length);
    // The device id is looked up on every call, so the newest matching record in the list is used.
    return result(link_.sendReport(devices_.deviceIdFor(selector), report, length));
}

bool DeviceChannel::exchange(uint32_t selector, const uint8_t* request, int requestLength,
                             uint8_t* answer, int answerLength) {
    std::lock_guard lock(mutex_);
    if (failed_) {
        return false;
    }
    rawlog::line("send", selector, request, requestLength);
    const bool ok = link_.exchange(devices_.deviceIdFor(selector), request, requestLength, answer,
                                   answerLength);
    // The answer is logged only when the exchange succeeded.
    if (ok) {
        rawlog::line("read", selector, answer, answerLength);
    }
    return result(ok);
}

bool DeviceChannel::writeConsumer(uint32_t selector, const uint8_t* data, int length) {
    std::lock_guard lock(mutex_);
    if (failed_) {
        return false;
    }
    rawlog::line("write", selector, data, length);
    return result(link_.writeConsumer(devices_.deviceIdFor(selector), data, length));
}

}  // namespace tx::service
