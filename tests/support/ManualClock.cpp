/*
 * Fake clock: sleepUntil logs each wait, even a negative one for a past deadline, and only moves
 * time forward; elapsed counts from kStart.
 */
#include "ManualClock.h"

#include <algorithm>

namespace tx::test {

void ManualClock::sleepUntil(TimePoint deadline) {
    waits.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now_));
    now_ = std::max(now_, deadline);
}

std::chrono::milliseconds ManualClock::elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - kStart);
}

}  // namespace tx::test
