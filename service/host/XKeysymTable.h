#pragma once

#include <cstdint>

namespace tx::service {

// Windows virtual key -> X11 keysym, for injecting through XTest: the keysym
// is looked up in the running server's keymap, so the layout in use decides
// the keycode. Letters map to their lower-case keysyms, the Windows keys to
// Super. 0 (NoSymbol) for keys outside the table.
unsigned long keysymForVirtualKey(uint8_t virtualKey);

}  // namespace tx::service
