/*
 * Sleeping jumps the manual time straight to the deadline, never backwards.
 */
#include "service/host/ManualHostClock.h"

#include <algorithm>

namespace tx::service {

void ManualHostClock::sleepUntil(TimePoint deadline) {
    now_ = std::max(now_, deadline);
}

}  // namespace tx::service
