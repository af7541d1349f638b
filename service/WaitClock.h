#pragma once

#include <chrono>

namespace tx::service {

// The time source of the protocol's waits. Waits are absolute deadlines, so
// a series of them does not drift; tests inject a clock that never sleeps.
class WaitClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~WaitClock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepUntil(TimePoint deadline) = 0;

    // The real clock.
    static WaitClock& steady();
};

}  // namespace tx::service
