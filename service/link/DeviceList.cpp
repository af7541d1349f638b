/*
 * Keeps the announced collections under a mutex and picks a device id for a selector by scanning
 * from the newest record.
 */
#include "service/link/DeviceList.h"

namespace tx::service {

void DeviceList::append(const DeviceState& state) {
    std::lock_guard lock(mutex_);
    records_.push_back(state);
}

size_t DeviceList::size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

int DeviceList::deviceIdFor(uint32_t selector) const {
    // The consumer selector wants the consumer page; every other selector wants the vendor page.
    const uint16_t wanted = selector == kSelectConsumer ? kConsumerUsagePage : kVendorUsagePage;
    std::lock_guard lock(mutex_);
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (static_cast<uint16_t>(it->usagePage) == wanted) {
            return it->deviceId & 0xFFFF;
        }
    }
    return records_.empty() ? 0 : records_.front().deviceId & 0xFFFF;
}

}  // namespace tx::service
