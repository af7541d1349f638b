/*
 * Every apply captures the desktop's own setting again and derives the preset's triple from that
 * capture.
 */
#include "service/host/PointerAcceleration.h"

#include "service/host/AccelerationPreset.h"

namespace tx::service {

PointerAcceleration::PointerAcceleration(std::unique_ptr<PointerSettings> settings)
    : settings_(std::move(settings)), stored_(settings_->capture()) {}

void PointerAcceleration::apply(int preset) {
    stored_ = settings_->capture();
    const PointerParameters parameters = accelerationPresetParameters(preset, stored_);
    // An unchanged triple restores what capture() read, since a triple cannot hold every desktop
    // setting.
    if (parameters == stored_) {
        settings_->restore();
    } else {
        settings_->apply(parameters);
    }
}

}  // namespace tx::service
