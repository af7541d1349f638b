#pragma once

#include "service/protocol/ConfigReport.h"

#include <cstdint>

namespace tx::service {

// How a report travels on the bus: as a feature report or an output report.
enum class Framing { Feature, Output };

struct ReportKind {
    uint8_t reportId;
    int length;  // byte 0, the report id, counts
    Framing framing;
};

// Every report the service sends to the vendor collection, by report id and
// length. This is our choice, not the mouse's documentation, so it lives
// here alone and changes here when real hardware says otherwise:
// - 2, 3 and 4 address the configuration memory. They are feature reports
//   because a read (0xF2) is answered through a feature read of the same
//   report id, and feature reports are the ones a vendor collection answers
//   on the control pipe whatever else the mouse is doing.
// - 7 announces a part of the key table that then follows as 8-byte writes
//   to the consumer collection; it is 8 bytes like those writes and is sent
//   the same way, as an output report.
// The consumer collection's own 8-byte writes carry no report id and go as
// output reports (hidapi: a leading zero byte).
inline constexpr ReportKind kReportKinds[] = {
    {report::kShort, static_cast<int>(report::kShortLength), Framing::Feature},
    {report::kLong, static_cast<int>(report::kLongLength), Framing::Feature},
    {report::kMacro, static_cast<int>(report::kMacroLength), Framing::Feature},
    {report::kAnnounce, 8, Framing::Output},
};

// The kind of a report (byte 0 its id); nullptr for a pair not in the table.
inline const ReportKind* reportKindOf(const uint8_t* report, int length) {
    if (!report || length <= 0) {
        return nullptr;
    }
    for (const ReportKind& kind : kReportKinds) {
        if (kind.reportId == report[0] && kind.length == length) {
            return &kind;
        }
    }
    return nullptr;
}

}  // namespace tx::service
