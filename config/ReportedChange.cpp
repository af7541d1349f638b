/*
 * Turns a change the mouse reports into a saved edit of the window's record. receive() drops
 * values outside the record's ranges, reloads the settings so the change lands on what is on disk,
 * applies it, and saves it without a pending mark.
 */
#include "config/ReportedChange.h"

#include "common/LightingBit.h"
#include "common/WindowMessages.h"
#include "platform/Log.h"

namespace tx::config {

namespace {

// Lighting mode and state reported by the mouse (0x505 kind 10), decoded
// as a read-back decodes the same bit.
void applyLighting(common::MouseSettings& s, int64_t value) {
    const common::LightingBit::Lighting lighting = common::LightingBit::decode(value);
    s.ledMode = lighting.mode;
    s.ledStateOn = lighting.on;
}

}  // namespace

bool ReportedChange::fitsRecord(int64_t kind, int64_t value) {
    using common::MouseSettings;
    if (kind == msg::kChangedDpiStage) {
        // Only 0 to kDpiStages - 1 passes; a negative stage fails the first test.
        return value >= 0 && value < MouseSettings::kDpiStages;
    }
    if (kind == msg::kChangedProfile) {
        return value >= 0 && value < MouseSettings::kProfiles;
    }
    return true;
}

bool ReportedChange::apply(common::MouseSettings& s, int64_t kind, int64_t value) {
    // Narrowed for the stage and profile cases, whose range fitsRecord checked; lighting decodes
    // the full 64-bit value.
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
    // A kind apply does not store is never saved, yet receive still returns true after the reload.
    if (apply(config.record(), kind, value) &&
        !config.saveChanges(common::PendingChanges::Marker::Keep)) {
        config.reload();  // the window shows what is saved
    }
    return true;
}

}  // namespace tx::config
