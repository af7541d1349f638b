#pragma once

// The local-socket protocol between the virtual link of the service and the
// virtual mouse `tx90r4-vmouse` (and its control commands). Both ends are on
// one machine: host byte order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tx::vwire {

// Socket file in the runtime folder.
inline constexpr char kSocketName[] = "tx90r4-vmouse";

enum class Kind : uint8_t {
    Hello = 1,      // client -> mouse, first frame: tag = the connection's Role
    Send = 2,       // requests: a report to a collection (byte 0 its report id)
    Read = 3,       // requests: ask for the answer; payload = the buffer as passed
    Answer = 4,     // mouse -> requests: the answer, as long as the Read
    Write = 5,      // requests: 8 bytes to a collection (consumer)
    Plugged = 6,    // mouse -> events: both collections are there
    Unplugged = 7,  // mouse -> events: both collections went away
    Input = 8,      // mouse -> events: an input report
    Command = 9,    // control: payload = the command line, words separated by spaces
    Reply = 10,     // mouse -> control: tag = exit status, payload = text to print
};

enum class Role : uint8_t { Requests = 1, Events = 2, Control = 3 };

// The tag of Send, Read and Write frames.
enum Collection : uint8_t { kVendor = 1, kConsumer = 2 };

struct FrameHeader {
    static constexpr uint16_t kMagic = 0x4D56;  // "VM"
    uint16_t magic;
    uint8_t kind;
    uint8_t tag;
    uint32_t length;  // payload bytes that follow
};
static_assert(sizeof(FrameHeader) == 8);

// Larger than any report (1024) or reply (a memory dump).
inline constexpr uint32_t kMaxPayload = 64 * 1024;

// One whole frame, header first, ready to write.
inline std::vector<uint8_t> frame(Kind kind, uint8_t tag, const void* payload, size_t length) {
    std::vector<uint8_t> bytes(sizeof(FrameHeader) + length);
    const FrameHeader header{FrameHeader::kMagic, static_cast<uint8_t>(kind), tag,
                             static_cast<uint32_t>(length)};
    std::memcpy(bytes.data(), &header, sizeof header);
    if (length > 0) {
        std::memcpy(bytes.data() + sizeof header, payload, length);
    }
    return bytes;
}

// Collects bytes from a stream and hands out whole frames.
class FrameBuffer {
public:
    enum class Status { Frame, NeedMore, Invalid };

    void append(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        buffer_.insert(buffer_.end(), bytes, bytes + size);
    }
    // The next whole frame into header and payload.
    Status next(FrameHeader* header, std::vector<uint8_t>* payload) {
        if (buffer_.size() - offset_ < sizeof(FrameHeader)) {
            compact();
            return Status::NeedMore;
        }
        std::memcpy(header, buffer_.data() + offset_, sizeof *header);
        if (header->magic != FrameHeader::kMagic || header->length > kMaxPayload) {
            return Status::Invalid;
        }
        if (buffer_.size() - offset_ < sizeof(FrameHeader) + header->length) {
            compact();
            return Status::NeedMore;
        }
        const auto* start = buffer_.data() + offset_ + sizeof(FrameHeader);
        payload->assign(start, start + header->length);
        offset_ += sizeof(FrameHeader) + header->length;
        return Status::Frame;
    }
    bool empty() const { return offset_ == buffer_.size(); }

private:
    void compact() {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(offset_));
        offset_ = 0;
    }

    std::vector<uint8_t> buffer_;
    size_t offset_ = 0;
};

}  // namespace tx::vwire
