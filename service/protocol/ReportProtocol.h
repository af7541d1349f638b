#pragma once

#include "platform/DeadlineClock.h"
#include "service/protocol/ConfigReport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace tx::service {

class DeviceChannel;
class Encipher;

// The mouse's configuration commands, each one report to the vendor
// collection unless said otherwise, with the pauses the mouse needs.
class ReportProtocol {
public:
    static constexpr auto kBracketPause = std::chrono::milliseconds(100);
    static constexpr auto kChunkPause = std::chrono::milliseconds(10);
    static constexpr size_t kMacroSlotSize = 200;

    ReportProtocol(DeviceChannel& channel, platform::DeadlineClock& clock,
                   const Encipher& encipher);

    // 0xF3 with report id 2 (up to 8 bytes) or 3 (up to 56 bytes).
    void write(uint16_t address, std::initializer_list<uint8_t> data);
    void write(uint16_t address, std::span<const uint8_t> data);
    void writeLong(uint16_t address, std::span<const uint8_t> data);
    // 0xF1: makes the preceding writes of one part of the mouse effective.
    struct CommitPart {
        uint8_t group;
        uint8_t item;
    };
    static constexpr CommitPart kCommitWheel{1, 1};
    static constexpr CommitPart kCommitProfile{2, 1};
    static constexpr CommitPart kCommitDpi{2, 2};  // the DPI stages and the double-click value
    static constexpr CommitPart kCommitLighting{2, 4};
    static constexpr CommitPart kCommitReportRate{2, 8};
    void commit(CommitPart part);
    void setValue(uint8_t value);
    // 0xF5 begin (0) or end (1), then the bracket pause.
    void beginBracket() { bracket(0); }
    void endBracket() { bracket(1); }
    // 0xF2 and its answer: `length` bytes from `address` (up to 8 with
    // report id 2, up to 56 with report id 3). Zeros when nothing answered.
    std::vector<uint8_t> read(uint16_t address, uint8_t length);
    std::vector<uint8_t> readLong(uint16_t address, uint8_t length);
    // One macro slot (report id 4, 1024 bytes).
    void writeMacroSlot(uint16_t address, std::span<const uint8_t, kMacroSlotSize> data);
    // An 8-byte report to the vendor collection (key table announcements).
    void sendAnnouncement(const std::array<uint8_t, 8>& bytes);
    // Eight bytes to the consumer collection.
    void writeConsumer(const uint8_t* data);

    // A transfer starts; it has failed once a report did not reach the mouse
    // (later reports and pauses of it are then skipped).
    void beginTransfer();
    bool failed() const;

    platform::DeadlineClock& clock() { return clock_; }
    const Encipher& encipher() const { return encipher_; }

private:
    void bracket(uint8_t end);
    std::vector<uint8_t> readWith(uint8_t reportId, size_t reportLength, uint16_t address,
                                  uint8_t length);

    DeviceChannel& channel_;
    platform::DeadlineClock& clock_;
    const Encipher& encipher_;
};

}  // namespace tx::service
