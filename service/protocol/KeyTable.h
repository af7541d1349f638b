#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tx::common {
struct ProfileGroup;
}

namespace tx::service {

// The key table of one profile: a 4-byte header and a 96-byte script per
// slot (buttons 0-9 in slots 0-9, button index 10 in slot 14).
struct KeyTable {
    static constexpr size_t kSlots = 16;
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kScriptSize = 96;
    static constexpr int kButtons = 11;

    std::array<uint8_t, kSlots * kHeaderSize> headers{};  // 64 bytes
    std::array<uint8_t, kSlots * kScriptSize> scripts{};  // 1536 bytes

    static KeyTable build(const common::ProfileGroup& group);
    static int slotOf(int button) { return button < 10 ? button : 14; }
};

}  // namespace tx::service
