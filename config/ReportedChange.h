#pragma once

#include "common/MouseConfig.h"
#include "common/MouseSettings.h"

#include <cstdint>

namespace tx::config {

// A change the mouse reported through the service (0x505: kind, value) and
// what it does to the window's record.
class ReportedChange {
public:
    // A stage or profile the record cannot hold would be saved and later
    // uploaded to the mouse as it is; such a report is dropped whole. (Every
    // lighting value maps onto a valid mode.)
    static bool fitsRecord(int64_t kind, int64_t value);
    // Stores the change in the record; true when the record changed (the
    // caller saves it), false for a kind that changes nothing stored.
    static bool apply(common::MouseSettings& s, int64_t kind, int64_t value);
    // A report as it arrives: dropped when it does not fit (false);
    // otherwise the settings are read again and the change stored without
    // marking it pending, as it is the mouse's own.
    static bool receive(common::MouseConfig& config, int64_t kind, int64_t value);
};

}  // namespace tx::config
