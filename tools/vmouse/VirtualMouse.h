#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tx::vmouse {

// The mouse itself, without any transport: its 4 KiB configuration memory
// (address = offset), the commands of its report protocol, the key table it
// receives on the consumer collection, and its own buttons.
class VirtualMouse {
public:
    static constexpr size_t kMemorySize = 4096;
    using Memory = std::array<uint8_t, kMemorySize>;
    static constexpr size_t kHeaderBlockSize = 64;
    static constexpr size_t kScriptTableSize = 1536;
    // Length of the status reports of its own buttons (the host reads 9+).
    static constexpr size_t kInputReportSize = 16;

    VirtualMouse();

    // Contents that read back as the default settings.
    static Memory factoryMemory();

    const Memory& memory() const { return memory_; }
    void setMemory(const Memory& memory) { memory_ = memory; }

    // A report sent to the vendor collection (byte 0 its report id).
    // True when the memory changed.
    bool receiveReport(const uint8_t* report, size_t length);
    // The answer to a read whose buffer (as passed) is `request`.
    std::vector<uint8_t> answer(const uint8_t* request, size_t length);
    // Eight bytes written to the consumer collection.
    void receiveConsumer(const uint8_t* data, size_t length);

    // Its own buttons: each changes the memory and returns the status report
    // the mouse sends (08 02 stage, 08 01 profile, 08 09 lighting bit).
    std::vector<uint8_t> pressDpi();
    std::vector<uint8_t> pressProfile();
    std::vector<uint8_t> pressLight();

    // The key table as received so far.
    const std::vector<uint8_t>& headerBlock() const { return header_; }
    const std::vector<uint8_t>& scriptTable() const { return scripts_; }

    // Upper-case hexadecimal without spaces.
    static std::string hex(const uint8_t* data, size_t size);
    // Hex lines "AAAA HEX" of 16 bytes each.
    static std::string hexLines(const uint8_t* data, size_t size);

    static uint16_t profileBase(int profile);

private:
    enum class Block { None, Header, Scripts };

    int currentProfile() const;
    static std::vector<uint8_t> statusReport(uint8_t kind, uint8_t value);

    Memory memory_;
    // The read the last 0xF2 request prepared.
    bool prepared_ = false;
    uint16_t preparedAddress_ = 0;
    uint8_t preparedLength_ = 0;

    Block receiving_ = Block::None;
    size_t expected_ = 0;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> scripts_;
};

}  // namespace tx::vmouse
