#pragma once

#include <cstdint>

namespace tx::common {

// One DPI stage ("DPI_INFO%d" of "Setting"): four little-endian int32.
struct DpiStageInfo {
    int32_t split;  // 0: level for both axes; non-zero: x and y apply
    int32_t level;  // 1-12
    int32_t x;      // X-axis level when split
    int32_t y;      // Y-axis level when split
};
static_assert(sizeof(DpiStageInfo) == 16);

}  // namespace tx::common
