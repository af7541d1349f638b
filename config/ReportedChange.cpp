#include "config/ReportedChange.h"

#include "common/WindowMessages.h"
#include "platform/Log.h"

namespace tx::config {

namespace {

// Lighting mode and state reported by the mouse (0x505 kind 10); any other
// value: mode 1, on.
void applyLighting(common::MouseSettings& s, int64_t value) {
    struct Reported {
        int64_t value;
        int mode, on;
    };
    static constexpr Reported kReported[] = {{1, 3, 1}, {2, 4, 1}, {4, 2, 1}, {16, 2, 0}};
    s.ledMode = 1;
    s.ledStateOn = 1;
    for (const Reported& r : kReported) {
        if (r.value == value) {
            s.ledMode = r.mode;
            s.ledStateOn = r.on;
        }
    }
}

}  // namespace

bool ReportedChange::fitsRecord(int64_t kind, int64_t value) {
    using common::MouseSettings;
    if (kind == msg::kChangedDpiStage) {
        return value >= 0 && value < MouseSettings::kDpiStages;
    }
    if (kind == msg::kChangedProfile) {
        return value >= 0 && value < MouseSettings::kProfiles;
    }
    return true;
}

bool ReportedChange::apply(common::MouseSettings& s, int64_t kind, int64_t value) {
    const int v = static_cast<int>(value);
    if (kind == msg::kChangedDpiStage) {
        s.selectStage(v);
        return true;
    }
    if (kind == msg::kChangedProfile) {
        s.selectProfile(v);
        return true;
    }
    if (kind == msg::kChangedLighting) {
        applyLighting(s, value);
        return true;
    }
    return false;
}

bool ReportedChange::receive(common::MouseConfig& config, int64_t kind, int64_t value) {
    if (!fitsRecord(kind, value)) {
        qCDebug(lcConfig) << "ignoring a reported change of kind" << kind << "to" << value
                          << "(out of range)";
        return false;
    }
    config.reload();
    if (apply(config.record(), kind, value) &&
        !config.saveChanges(common::PendingChanges::Marker::Keep)) {
        config.reload();  // the window shows what is saved
    }
    return true;
}

}  // namespace tx::config
