#pragma once

#include <cstdint>

namespace tx::platform {

// One window message on the wire between programs (host byte order: both
// ends are on the same machine). Anything else on the socket is a fault.
struct WindowFrame {
    static constexpr uint16_t kMagic = 0x5854;  // "TX"
    static constexpr uint8_t kVersion = 1;
    enum Kind : uint8_t { Post = 1, Send = 2 };

    uint16_t magic;
    uint8_t version;
    uint8_t kind;
    uint32_t message;
    int64_t wParam;
    int64_t lParam;

    bool valid() const {
        return magic == kMagic && version == kVersion && (kind == Post || kind == Send);
    }
};
static_assert(sizeof(WindowFrame) == 24);

// The answer to a Send frame: the handler's result.
struct WindowReply {
    int64_t result;
};
static_assert(sizeof(WindowReply) == 8);

}  // namespace tx::platform
