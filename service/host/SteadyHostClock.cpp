/*
 * Reads the steady clock and blocks the calling thread until the deadline has passed.
 */
#include "service/host/SteadyHostClock.h"

#include <thread>

namespace tx::service {

HostClock::TimePoint SteadyHostClock::now() {
    return std::chrono::steady_clock::now();
}

void SteadyHostClock::sleepUntil(TimePoint deadline) {
    std::this_thread::sleep_until(deadline);
}

}  // namespace tx::service
