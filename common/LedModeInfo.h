#pragma once

#include <cstdint>

namespace tx::common {

// Lighting parameters of one mode ("LED_MODE_INFO%d" of "Setting").
struct LedModeInfo {
    int32_t first;  // direction; stored and returned unchanged
    int32_t level;  // lighting level 1-6
    int32_t speed;  // 0: speed effect off, else 1-9
};
static_assert(sizeof(LedModeInfo) == 12);

}  // namespace tx::common
