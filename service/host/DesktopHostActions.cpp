#include "service/host/DesktopHostActions.h"

#include "service/host/CBasicFunction.h"

namespace tx::service {

namespace {

class NoKeys : public KeyInjector {
public:
    void keybdEvent(uint8_t, uint8_t, uint32_t, uintptr_t) override {}
};

}  // namespace

DesktopHostActions::DesktopHostActions(std::unique_ptr<KeyInjector> keys,
                                       std::unique_ptr<HostClock> clock,
                                       std::unique_ptr<PointerAcceleration> pointer)
    : keys_(keys ? std::move(keys) : std::make_unique<NoKeys>()),
      clock_(std::move(clock)),
      pointer_(std::move(pointer)) {}

void DesktopHostActions::perform(uint8_t code) {
    CBasicFunction(*keys_, *clock_).perform(code);
}

void DesktopHostActions::applyAccelerationPreset(int acceleration) {
    if (pointer_) {
        pointer_->apply(acceleration);
    }
}

}  // namespace tx::service
