#pragma once

#include "platform/Log.h"

#include <QString>
#include <cstdarg>
#include <cstdint>

namespace tx::service {

// One of the service's fixed debug lines, printf-style (the compiler checks
// the arguments against the format); formatted only when the service's debug
// output is on.
[[gnu::format(printf, 1, 2)]] inline void debugf(const char* format, ...) {
    if (lcService().isDebugEnabled()) {
        va_list args;
        va_start(args, format);
        platform::debugLine(lcService(), QString::vasprintf(format, args));
        va_end(args);
    }
}

// The debug line of nine report bytes.
inline void debugBytes(const uint8_t* b) {
    debugf("%02x %02x %02x %02x %02x %02x %02x %02x %02x\n", b[0], b[1], b[2], b[3], b[4], b[5],
           b[6], b[7], b[8]);
}

}  // namespace tx::service
