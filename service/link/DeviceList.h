#pragma once

#include "service/link/DeviceState.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tx::service {

// The collections the link has announced as opened, in arrival order. Never
// shortened while the service runs: lookups prefer the newest records, so a
// re-plugged mouse is found through its new records.
class DeviceList {
public:
    void append(const DeviceState& state);
    size_t size() const;
    // The device id (low 16 bits) of the newest record whose usage page is
    // the one the selector wants (0x10001 vendor, 0x10002 consumer); with no
    // match, the oldest record's id; with no records, 0.
    int deviceIdFor(uint32_t selector) const;

private:
    mutable std::mutex mutex_;  // the input-report thread looks up too
    std::vector<DeviceState> records_;
};

}  // namespace tx::service
