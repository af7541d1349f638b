#pragma once

#include <cstdint>
#include <vector>

namespace tx::common {

// Windows virtual key -> Linux input key code (KEY_*): the code names a key
// position and the desktop's layout gives it its meaning, as on a physical
// keyboard. Used to inject keys through uinput and to find what a key types
// in the X11 layout (X keycode = Linux code + 8). The Windows keys map to Meta. 0
// (KEY_RESERVED) for keys outside the table.
uint16_t linuxKeyForVirtualKey(uint8_t virtualKey);

// Every key code of the table once, for declaring a virtual keyboard.
std::vector<uint16_t> linuxKeysOfTable();

}  // namespace tx::common
