#pragma once

#include <cstdint>
#include <vector>

namespace tx::service {

// Windows virtual key -> Linux input key code (KEY_*), for injecting through
// uinput: the code names a key position, the desktop's layout gives it its
// meaning, as on a physical keyboard. The Windows keys map to Meta. 0
// (KEY_RESERVED) for keys outside the table.
uint16_t linuxKeyForVirtualKey(uint8_t virtualKey);

// Every key code of the table once, for declaring a virtual keyboard.
std::vector<uint16_t> linuxKeysOfTable();

}  // namespace tx::service
