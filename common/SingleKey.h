#pragma once

#include "common/ButtonAssignment.h"
#include "common/ButtonFunction.h"

#include <cstdint>
#include <cstring>

namespace tx::common {

// Makes the record one key (a HID keyboard usage) pressed once, as the key
// capture dialog stores a single key: one event, no repetition.
inline void setSingleKey(ButtonAssignment& record, uint8_t usage) {
    record.code = kCodeKey;
    record.paramA = 1;
    record.paramB = 1;
    std::memset(record.keys, 0, sizeof record.keys);
    record.setByte5(usage);
}

}  // namespace tx::common
