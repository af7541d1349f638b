#pragma once

#include <cstdint>

namespace tx::common {

// The mouse's lighting mode bit: 1 << c at 0x446, and the value of a
// lighting change the mouse reports. One table for every program that
// writes, reads back or is told the bit.
class LightingBit {
public:
    // "LedMode", "LedStateOn" and the index of the lighting record that
    // holds the colour.
    struct Lighting {
        int32_t mode;
        int32_t on;
        int index;
    };

    // Index c (0-4) of the bit for "LedMode" and "LedStateOn": off is 4
    // whatever the mode; modes 1, 2, 4 are 3, 2, 1; mode 3 and any other 0.
    static int indexOf(int32_t ledMode, int32_t ledStateOn);
    // A bit read back or reported: 1 -> mode 3, 2 -> mode 4, 4 -> mode 2,
    // all on; 16 -> mode 2 off; any other value (8 among them) mode 1 on,
    // with the colour in record 3.
    static Lighting decode(int64_t bit);
};

}  // namespace tx::common
