#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tx::service {

// Report ids and commands of the mouse's configuration protocol.
namespace report {
inline constexpr uint8_t kShort = 2;     // 16 bytes, up to 8 data bytes
inline constexpr uint8_t kLong = 3;      // 64 bytes, up to 56 data bytes
inline constexpr uint8_t kMacro = 4;     // 1024 bytes, one macro slot
inline constexpr uint8_t kAnnounce = 7;  // 8-byte key table announcements

inline constexpr uint8_t kCommit = 0xF1;
inline constexpr uint8_t kRead = 0xF2;
inline constexpr uint8_t kWrite = 0xF3;
inline constexpr uint8_t kBracket = 0xF5;
inline constexpr uint8_t kSetValue = 0xF6;

inline constexpr size_t kShortLength = 16;
inline constexpr size_t kLongLength = 64;
inline constexpr size_t kMacroLength = 1024;
}  // namespace report

// The first eight bytes of every configuration report; data follows.
struct ReportHeader {
    uint8_t reportId;
    uint8_t command;
    uint8_t addressLow;   // or commit group, bracket end flag, value
    uint8_t addressHigh;  // or commit item
    uint8_t length;
    uint8_t reserved[3];
};
static_assert(sizeof(ReportHeader) == 8);

// A zero-filled report of N bytes with its header set and data copied in
// (data beyond the report's room is cut off).
template <size_t N>
std::array<uint8_t, N> makeReport(uint8_t reportId, uint8_t command, uint16_t address,
                                  uint8_t length, std::span<const uint8_t> data = {}) {
    static_assert(N > sizeof(ReportHeader));
    std::array<uint8_t, N> bytes{};
    bytes[0] = reportId;
    bytes[1] = command;
    bytes[2] = static_cast<uint8_t>(address);
    bytes[3] = static_cast<uint8_t>(address >> 8);
    bytes[4] = length;
    for (size_t i = 0; i < data.size() && i + sizeof(ReportHeader) < N; ++i) {
        bytes[sizeof(ReportHeader) + i] = data[i];
    }
    return bytes;
}

}  // namespace tx::service
