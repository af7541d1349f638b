#pragma once

#include <chrono>

namespace tx::platform {

// The time source of the protocol's and the host actions' waits and pauses.
// Waits are absolute deadlines, so that a series of them does not drift and
// a late wake-up does not push back everything after it; tests inject a
// clock that never sleeps.
class DeadlineClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~DeadlineClock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepUntil(TimePoint deadline) = 0;

    // The real clock, shared.
    static DeadlineClock& steady();
};

// The real clock: std::chrono::steady_clock and a real sleep.
class SteadyClock : public DeadlineClock {
public:
    TimePoint now() override;
    void sleepUntil(TimePoint deadline) override;
};

}  // namespace tx::platform
