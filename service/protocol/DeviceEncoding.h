#pragma once

#include "common/LightingBit.h"

#include <cstdint>

namespace tx::service {

// How settings values are encoded into the mouse's memory, and back.
namespace encoding {

// DPI level 1-12 as the mouse stores it: L for L <= 8, L + 28 above.
uint8_t dpiLevelByte(int32_t level);
// Inverse: e for e <= 32, e - 28 above.
int32_t dpiLevelOf(uint8_t byte);

// Index c (0-4) of the lighting mode bit for "LedMode" and "LedStateOn".
int lightingIndex(int32_t ledMode, int32_t ledStateOn);
// The mode bit read back from 0x446: "LedMode", "LedStateOn" and the index
// of the lighting record that holds the colour.
using Lighting = common::LightingBit::Lighting;
Lighting lightingOf(uint8_t modeBit);
// Flags byte of a lighting record: 0x80 plus one bit per non-zero colour
// byte; exactly 0x80 for modes 3 and 4.
uint8_t lightingFlags(int32_t ledMode, int32_t ledColor);
// Lighting level 1-6 as the mouse's 0-3.
uint8_t lightingLevel(int32_t level);
// Speed limited to 8 (taken as unsigned).
int32_t lightingSpeed(int32_t speed);

// Profile block base addresses.
uint16_t profileBase(int profile);
inline constexpr int kProfiles = 5;

}  // namespace encoding

// The mouse's memory map.
namespace address {
inline constexpr uint16_t kWheel = 0x20;
inline constexpr uint16_t kDoubleClick = 0x2A;
inline constexpr uint16_t kProfile = 0x2C;
inline constexpr uint16_t kReportRate = 0x32;
inline constexpr uint16_t kReportRateCopy = 0x38;
inline constexpr uint16_t kClearWord = 0x3E;
inline constexpr uint16_t kLightingBit = 0x446;
inline constexpr uint16_t kLightingRecords = 0x448;
inline constexpr uint16_t kMacroSlots = 1144;
inline constexpr uint16_t kMacroSlotSize = 200;
// Offsets inside a profile block.
inline constexpr uint16_t kStage = 2;
inline constexpr uint16_t kStageEntries = 4;  // + 6 * stage
inline constexpr uint16_t kButtons = 66;      // + 4 * button
inline constexpr uint16_t kEndMarker = 170;
}  // namespace address

}  // namespace tx::service
