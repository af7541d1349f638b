#pragma once

#include "platform/DeadlineClock.h"

#include <algorithm>
#include <chrono>

namespace tx::test {

// A clock that moves only when told to (sleeping jumps to the deadline). It
// starts an hour after the epoch, so no reading is 0.
class StepClock : public platform::DeadlineClock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override { now_ = std::max(now_, deadline); }
    void advance(int ms) { now_ += std::chrono::milliseconds(ms); }

private:
    TimePoint now_ = TimePoint{} + std::chrono::hours(1);
};

}  // namespace tx::test
