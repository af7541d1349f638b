#pragma once

#include <QLoggingCategory>
#include <cstdint>

// The raw exchange log: every report to and from the mouse as one line
// "<ms> <send|read|write> <vendor|consumer> <HEX>" (milliseconds of the
// monotonic clock), the shape of the virtual mouse's --log, so the two can
// be compared. Off by default;
// QT_LOGGING_RULES="tx90r4.calvane.raw.debug=true" turns it on.
Q_DECLARE_LOGGING_CATEGORY(lcRaw)

namespace tx::service::rawlog {

// One line for the collection a selector names; nothing when the log is off.
void line(const char* op, uint32_t selector, const uint8_t* data, int length);

}  // namespace tx::service::rawlog
