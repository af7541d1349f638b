/*
 * Routes host function codes and acceleration presets to the backends given at construction, each
 * of which may be absent. Without a key injector only the lock command still acts; without a
 * pointer backend presets are ignored.
 */
#include "service/host/DesktopHostActions.h"

#include "common/ButtonFunction.h"
#include "service/host/CBasicFunction.h"
#include "service/host/SessionLock.h"

namespace tx::service {

DesktopHostActions::DesktopHostActions(std::unique_ptr<KeyInjector> keys,
                                       std::unique_ptr<platform::DeadlineClock> clock,
                                       std::unique_ptr<PointerAcceleration> pointer)
    : keys_(std::move(keys)), clock_(std::move(clock)), pointer_(std::move(pointer)) {}

void DesktopHostActions::perform(uint8_t code) {
    if (keys_) {
        // A fresh CBasicFunction is made for each code and borrows keys_ and clock_, so clock_
        // must be set whenever keys_ is.
        CBasicFunction(*keys_, *clock_).perform(code);
    } else if (code == tx::common::kCodeLockPc) {
        SessionLock::start();  // needs no keys; chords have nothing to pause for
    }
}

void DesktopHostActions::applyAccelerationPreset(int acceleration) {
    if (pointer_) {
        pointer_->apply(acceleration);
    }
}

}  // namespace tx::service
