#pragma once

#include "platform/Log.h"

#include <QString>
#include <cstdint>

namespace tx::service {

// One of the service's fixed debug lines, printf-style; formatted only when
// the service's debug output is on.
template <typename... Args>
void debugf(const char* format, Args... args) {
    if (lcService().isDebugEnabled()) {
        platform::debugLine(lcService(), QString::asprintf(format, args...));
    }
}

// The debug line of nine report bytes.
inline void debugBytes(const uint8_t* b) {
    debugf("%02x %02x %02x %02x %02x %02x %02x %02x %02x\n", b[0], b[1], b[2], b[3], b[4], b[5],
           b[6], b[7], b[8]);
}

}  // namespace tx::service
