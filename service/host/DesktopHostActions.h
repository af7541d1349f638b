#pragma once

#include "platform/DeadlineClock.h"
#include "service/host/HostActions.h"
#include "service/host/KeyInjector.h"
#include "service/host/PointerAcceleration.h"

#include <memory>

namespace tx::service {

// The host actions on this desktop: chords through the given key injector
// (none: chords do nothing, at once, and the lock command still works), pauses on the
// given clock, presets through the given pointer acceleration (none: presets
// do nothing).
class DesktopHostActions : public HostActions {
public:
    DesktopHostActions(std::unique_ptr<KeyInjector> keys,
                       std::unique_ptr<platform::DeadlineClock> clock,
                       std::unique_ptr<PointerAcceleration> pointer);

    void perform(uint8_t code) override;
    void applyAccelerationPreset(int acceleration) override;

private:
    std::unique_ptr<KeyInjector> keys_;
    std::unique_ptr<platform::DeadlineClock> clock_;
    std::unique_ptr<PointerAcceleration> pointer_;
};

}  // namespace tx::service
