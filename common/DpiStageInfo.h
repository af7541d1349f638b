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

// DPI of a stage level 1-12 (250 steps up to 2000, then 500 steps to 4000).
constexpr int dpiOfLevel(int level) {
    return uint32_t(level) <= 8 ? level * 250 : level * 500 - 2000;
}

}  // namespace tx::common
