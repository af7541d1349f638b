/*
 * Implements the real clock over std::chrono::steady_clock, with one shared instance.
 */
#include "platform/DeadlineClock.h"

#include <thread>

namespace tx::platform {

// A function-local static, created on the first call and shared by every caller.
DeadlineClock& DeadlineClock::steady() {
    static SteadyClock clock;
    return clock;
}

DeadlineClock::TimePoint SteadyClock::now() {
    return std::chrono::steady_clock::now();
}

void SteadyClock::sleepUntil(TimePoint deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace tx::platform
