#pragma once

#include "service/host/HostClock.h"

namespace tx::service {

// The real clock: std::chrono::steady_clock and a real sleep.
class SteadyHostClock : public HostClock {
public:
    TimePoint now() override;
    void sleepUntil(TimePoint deadline) override;
};

}  // namespace tx::service
