// Host actions for a build without the host-action backends: nothing happens.
#include "service/host/HostActions.h"

namespace tx::service {

namespace {

class NullHostActions : public HostActions {
public:
    void perform(uint8_t) override {}
    void applyAccelerationPreset(int) override {}
};

}  // namespace

std::unique_ptr<HostActions> createHostActions() {
    return std::make_unique<NullHostActions>();
}

}  // namespace tx::service
