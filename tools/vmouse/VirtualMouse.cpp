/*
 * Models the mouse's side of the report protocol over a 4 KiB array whose index is the protocol
 * address. receiveReport takes vendor reports: a write copies bytes into memory, a read request
 * only records an address and a length that the next answer() call fills in, and a set-value
 * command changes one byte. Announcement reports (id 7) choose which key table block the following
 * consumer writes fill through receiveConsumer. The press methods change memory as the mouse's own
 * buttons do and return 16-byte status reports. factoryMemory gives the default contents, and the
 * hex helpers format bytes for logs and dumps.
 */
#include "VirtualMouse.h"

#include <algorithm>
#include <cstdio>

namespace tx::vmouse {

namespace {

constexpr uint8_t kCommit = 0xF1;
constexpr uint8_t kRead = 0xF2;
constexpr uint8_t kWrite = 0xF3;
constexpr uint8_t kBracket = 0xF5;
constexpr uint8_t kSetValue = 0xF6;
// Payload bytes start after these 8 header bytes, at index kHeaderSize.
constexpr size_t kHeaderSize = 8;  // report id, command, address, length, 3 zero

constexpr uint16_t kWheel = 0x20;
constexpr uint16_t kDoubleClick = 0x2A;
constexpr uint16_t kProfile = 0x2C;
constexpr uint16_t kReportRate = 0x32;
constexpr uint16_t kReportRateCopy = 0x38;
constexpr uint16_t kLightingBit = 0x446;
constexpr uint16_t kLightingRecords = 0x448;

constexpr int kProfiles = 5;
constexpr int kStages = 6;

// Little-endian address from bytes 2 and 3: 0x10, 0x02 gives 0x0210.
uint16_t address(const uint8_t* report) {
    return static_cast<uint16_t>(report[2] | (report[3] << 8));
}

}  // namespace

VirtualMouse::VirtualMouse() : memory_(factoryMemory()) {}

// Profile numbers out of range are clamped, so -1 gives base 64 and 9 gives base 784.
uint16_t VirtualMouse::profileBase(int profile) {
    static constexpr uint16_t kBases[kProfiles] = {64, 256, 432, 608, 784};
    return kBases[std::clamp(profile, 0, kProfiles - 1)];
}

VirtualMouse::Memory VirtualMouse::factoryMemory() {
    Memory m{};
    for (int i = 0; i < 5; ++i) {
        m[kWheel + 2 * i] = 1;  // one line per wheel step
    }
    m[kDoubleClick] = 12;
    m[kProfile] = 0;
    for (int i = 0; i < 3; ++i) {
        m[kReportRate + 2 * i] = 2;
    }
    for (int i = 0; i < 2; ++i) {
        m[kReportRateCopy + 2 * i] = 2;
    }
    // DPI levels 3, 5, 7, 8, 10, 12 as the mouse stores them.
    static constexpr uint8_t kStageBytes[kStages] = {3, 5, 7, 8, 38, 40};
    // Left, right, middle, back, forward, DPI up, DPI down, lighting, hand.
    static constexpr uint8_t kButtons[9][4] = {{0x81, 0, 0, 0}, {0x82, 0, 0, 0}, {0x83, 0, 0, 0},
                                               {0x85, 0, 0, 0}, {0x84, 0, 0, 0}, {0x8A, 0, 0, 0},
                                               {0x89, 0, 0, 0}, {0x9B, 4, 0, 0}, {0x9B, 8, 0, 0}};
    // Per profile: the stage index at base+2 is set to 1; six 6-byte stage entries start at base+4
    // with the level in bytes 1 and 3; nine 4-byte button entries start at base+66; and bytes
    // base+170 and base+171 are set to 0xFF. The last profile ends at 784 + 171 = 955, inside
    // memory.
    for (int p = 0; p < kProfiles; ++p) {
        const uint16_t base = profileBase(p);
        m[base + 2] = 1;
        for (int i = 0; i < kStages; ++i) {
            uint8_t* entry = &m[base + 4 + 6 * i];
            entry[0] = 1;
            entry[1] = kStageBytes[i];
            entry[3] = kStageBytes[i];
        }
        for (int b = 0; b < 9; ++b) {
            std::copy_n(kButtons[b], 4, &m[base + 66 + 4 * b]);
        }
        m[base + 170] = 0xFF;
        m[base + 171] = 0xFF;
    }
    // Lighting: mode bit 0, red, speed 8, level 2 in every mode's record.
    m[kLightingBit] = 1;
    for (int c = 0; c < 5; ++c) {
        uint8_t* record = &m[kLightingRecords + 8 * c];
        record[0] = c == 0 || c == 1 ? 0x80 : 0x81;
        record[1] = 0xFF;
        record[5] = 8;
        record[7] = 2;
    }
    return m;
}

// Returns true only when a memory byte actually changed, so writing equal data never marks the
// image dirty. Announcements need only 5 bytes; every other report needs the 8 header bytes and a
// report id from 2 to 4.
bool VirtualMouse::receiveReport(const uint8_t* report, size_t length) {
    if (length < 5) {
        return false;
    }
    if (report[0] == 7) {
        // Announcement of a key table part: bytes 3-4 give its length.
        const size_t size = static_cast<size_t>(report[3] | (report[4] << 8));
        if (report[1] == 4) {
            receiving_ = Block::Header;
            header_.clear();
        } else if (report[1] == 5) {
            receiving_ = Block::Scripts;
            scripts_.clear();
        } else {
            // Any other part id ends collecting, and later consumer writes are ignored until the
            // next announcement.
            receiving_ = Block::None;
        }
        expected_ = size;
        return false;
    }
    if (length < kHeaderSize || report[0] < 2 || report[0] > 4) {
        return false;
    }
    switch (report[1]) {
        case kWrite: {
            const size_t at = address(report);
            if (at >= kMemorySize) {
                return false;
            }
            // Takes the smallest of the length byte, the payload bytes present and the room left
            // in memory: at 4090 with length 10 and 64 payload bytes, 6 bytes are written.
            const size_t count =
                std::min({static_cast<size_t>(report[4]), length - kHeaderSize, kMemorySize - at});
            if (std::equal(report + kHeaderSize, report + kHeaderSize + count, &memory_[at])) {
                return false;
            }
            std::copy_n(report + kHeaderSize, count, &memory_[at]);
            return true;
        }
        case kRead:
            prepared_ = true;
            preparedAddress_ = address(report);
            preparedLength_ = report[4];
            return false;
        case kSetValue:
            // Set-value stores report[2] as the double-click byte.
            if (memory_[kDoubleClick] == report[2]) {
                return false;
            }
            memory_[kDoubleClick] = report[2];
            return true;
        case kCommit:
        case kBracket:
        default:
            return false;
    }
}

// Starts as a copy of the request. Without a prepared read, or with a buffer shorter than the
// header, the copy is returned unchanged. Otherwise it writes the prepared address and length into
// the header and copies as many bytes as fit in the buffer; addresses past the end read as 0. The
// prepared read is used up, so the next call echoes again.
std::vector<uint8_t> VirtualMouse::answer(const uint8_t* request, size_t length) {
    std::vector<uint8_t> out(request, request + length);
    if (!prepared_ || length < kHeaderSize) {
        return out;
    }
    out[2] = static_cast<uint8_t>(preparedAddress_);
    out[3] = static_cast<uint8_t>(preparedAddress_ >> 8);
    out[4] = preparedLength_;
    const size_t count = std::min(static_cast<size_t>(preparedLength_), length - kHeaderSize);
    for (size_t k = 0; k < count; ++k) {
        const size_t at = preparedAddress_ + k;
        out[kHeaderSize + k] = at < kMemorySize ? memory_[at] : 0;
    }
    prepared_ = false;
    return out;
}

void VirtualMouse::receiveConsumer(const uint8_t* data, size_t length) {
    std::vector<uint8_t>* block = receiving_ == Block::Header    ? &header_
                                  : receiving_ == Block::Scripts ? &scripts_
                                                                 : nullptr;
    if (!block) {
        return;
    }
    // The block never grows past the announced length: with 64 expected, 60 held and 8 arriving, 4
    // are taken and collecting ends.
    const size_t take = std::min(length, expected_ - block->size());
    block->insert(block->end(), data, data + take);
    if (block->size() >= expected_) {
        receiving_ = Block::None;
    }
}

int VirtualMouse::currentProfile() const {
    // A stored profile above 4 counts as profile 4.
    return std::min<int>(memory_[kProfile], kProfiles - 1);
}

std::vector<uint8_t> VirtualMouse::statusReport(uint8_t kind, uint8_t value) {
    std::vector<uint8_t> report(kInputReportSize, 0);
    report[0] = 8;
    report[1] = kind;
    report[2] = value;
    return report;
}

std::vector<uint8_t> VirtualMouse::pressDpi() {
    uint8_t& stage = memory_[profileBase(currentProfile()) + 2];
    // Steps the current profile's stage and wraps, so 5 becomes 0.
    stage = static_cast<uint8_t>((stage + 1) % kStages);
    return statusReport(2, stage);
}

std::vector<uint8_t> VirtualMouse::pressProfile() {
    // Wraps, so profile 4 becomes 0.
    const auto profile = static_cast<uint8_t>((currentProfile() + 1) % kProfiles);
    memory_[kProfile] = profile;
    return statusReport(1, profile);
}

std::vector<uint8_t> VirtualMouse::pressLight() {
    // The lighting button walks the mode bits 1, 2, 4, 8, 16 (16 = off).
    uint8_t& bit = memory_[kLightingBit];
    // A bit of 0, or 16 and above, restarts at 1.
    bit = bit >= 16 || bit == 0 ? 1 : static_cast<uint8_t>(bit << 1);
    return statusReport(9, bit);
}

std::string VirtualMouse::hex(const uint8_t* data, size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

// Each line is a 4-digit offset followed by up to 16 bytes. For 20 bytes this gives a line at 0000
// and one at 0010 with 4 bytes; empty input gives an empty string.
std::string VirtualMouse::hexLines(const uint8_t* data, size_t size) {
    std::string text;
    char address[24];
    for (size_t at = 0; at < size; at += 16) {
        std::snprintf(address, sizeof address, "%04zX ", at);
        text += address;
        text += hex(data + at, std::min<size_t>(16, size - at));
        text += '\n';
    }
    return text;
}

}  // namespace tx::vmouse
