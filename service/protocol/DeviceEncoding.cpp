/*
 * Encodes settings values into the bytes the mouse stores and decodes them back. Lighting bits and
 * value ranges are handed to common helpers.
 */
#include "service/protocol/DeviceEncoding.h"

#include "common/DeviceRanges.h"
#include "common/LightingBit.h"

#include <algorithm>

namespace tx::service::encoding {

uint8_t dpiLevelByte(int32_t level) {
    const auto l = static_cast<uint32_t>(level);
    // For example, level 10 gives 38 and level 8 stays 8.
    return static_cast<uint8_t>(l <= 8 ? l : l + 28);
}

int32_t dpiLevelOf(uint8_t byte) {
    // For example, 38 gives 10, and 32 stays 32.
    return byte <= 32 ? byte : byte - 28;
}

int lightingIndex(int32_t ledMode, int32_t ledStateOn) {
    return common::LightingBit::indexOf(ledMode, ledStateOn);
}

Lighting lightingOf(uint8_t modeBit) {
    return common::LightingBit::decode(modeBit);
}

uint8_t lightingFlags(int32_t ledMode, int32_t ledColor) {
    if (ledMode == 3 || ledMode == 4) {
        return 0x80;
    }
    uint8_t flags = 0x80;
    for (int k = 0; k < 3; ++k) {
        // For example, colour 0x00FF00 in mode 1 sets bit 1, giving 0x82.
        if ((ledColor >> (8 * k)) & 0xFF) {
            flags |= static_cast<uint8_t>(1 << k);
        }
    }
    return flags;
}

uint8_t lightingLevel(int32_t level) {
    return common::DeviceRanges::heldLedLevel(level);
}

int32_t lightingSpeed(int32_t speed) {
    return common::DeviceRanges::heldLedSpeed(speed);
}

uint16_t profileBase(int profile) {
    static constexpr uint16_t kBases[kProfiles] = {64, 256, 432, 608, 784};
    // The profile is clamped, so 7 gives 784 and -1 gives 64.
    return kBases[std::clamp(profile, 0, kProfiles - 1)];
}

}  // namespace tx::service::encoding
