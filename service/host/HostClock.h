#pragma once

#include <chrono>

namespace tx::service {

// The time source of the pauses between synthetic key events. Pauses are
// absolute deadlines, so that a late wake-up does not push back every later
// event of a chord.
class HostClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~HostClock() = default;
    virtual TimePoint now() = 0;
    virtual void sleepUntil(TimePoint deadline) = 0;
};

}  // namespace tx::service
