#pragma once

#include "platform/DeadlineClock.h"

#include <chrono>
#include <vector>

namespace tx::test {

// A clock that only moves when told to: sleeping until a deadline jumps
// straight to it, and every wait is recorded. Tests check the pauses of the
// protocol, the host actions and macro recording without waiting for them.
// It starts an hour after the epoch, so no reading is 0.
class ManualClock : public platform::DeadlineClock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override;
    void advance(std::chrono::nanoseconds by) { now_ += by; }
    void advance(int ms) { advance(std::chrono::milliseconds(ms)); }
    // Time passed since the clock was made.
    std::chrono::milliseconds elapsed() const;

    // Each wait as asked (a deadline already past gives a negative one).
    std::vector<std::chrono::milliseconds> waits;

private:
    static constexpr TimePoint kStart = TimePoint{} + std::chrono::hours(1);
    TimePoint now_ = kStart;
};

}  // namespace tx::test
