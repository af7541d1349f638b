#pragma once

#include <cstdint>

namespace tx::service {

// The mouse on the bus and its two collections.
inline constexpr uint16_t kVendorId = 0x04D9;
inline constexpr uint16_t kProductId = 0xF309;
inline constexpr uint16_t kVendorUsagePage = 0xFFA0;
inline constexpr uint16_t kConsumerUsagePage = 0x0C;

// Collection selectors of the device id lookup.
inline constexpr uint32_t kSelectVendor = 0x10001;
inline constexpr uint32_t kSelectConsumer = 0x10002;

// One collection that opened (state 1) or closed (state 0), as the link
// announces it with message 0x502.
struct DeviceState {
    int32_t state;
    int32_t deviceId;  // low 16 bits are the id passed to the link
    int32_t usage;
    int32_t usagePage;  // low 16 bits are compared
};
static_assert(sizeof(DeviceState) == 16);

// What the link is asked to watch for: one device, two collections.
struct DeviceFilter {
    int32_t vendorId;
    int32_t productId;
    int32_t collectionCount;
    int32_t usage1;
    int32_t usagePage1;
    int32_t usage2;
    int32_t usagePage2;

    static constexpr DeviceFilter mouse() {
        return {kVendorId, kProductId, 2, 1, kConsumerUsagePage, 1, kVendorUsagePage};
    }
    bool wants(uint16_t usagePage) const {
        return usagePage == static_cast<uint16_t>(usagePage1) ||
               usagePage == static_cast<uint16_t>(usagePage2);
    }
};
static_assert(sizeof(DeviceFilter) == 28);

}  // namespace tx::service
