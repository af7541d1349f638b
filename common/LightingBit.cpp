/*
 * Converts between the lighting settings and the index c of the mode bit. indexOf gives the index
 * for a setting, and decode turns a bit that was read back into settings.
 */
#include "common/LightingBit.h"

namespace tx::common {

int LightingBit::indexOf(int32_t ledMode, int32_t ledStateOn) {
    // Off outranks the mode: mode 1 with LedStateOn 0 still gives index 4, which is bit 1 << 4 =
    // 16.
    if (ledStateOn == 0) {
        return 4;
    }
    switch (ledMode) {
        case 1:
            return 3;
        case 2:
            return 2;
        case 4:
            return 1;
        default:
            return 0;  // mode 3 and anything unknown
    }
}

LightingBit::Lighting LightingBit::decode(int64_t bit) {
    switch (bit) {
        case 1:
            return {3, 1, 0};
        case 2:
            return {4, 1, 1};
        case 4:
            return {2, 1, 2};
        case 16:
            return {2, 0, 4};
        default:
            return {1, 1, 3};
    }
}

}  // namespace tx::common
