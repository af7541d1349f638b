#pragma once

#include "platform/DeadlineClock.h"

namespace tx::service {

// A clock that only moves when told to: sleeping until a deadline jumps
// straight to it. For tests that check the pauses without waiting for them.
class ManualHostClock : public platform::DeadlineClock {
public:
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override;
    void advance(std::chrono::nanoseconds by) { now_ += by; }

private:
    TimePoint now_{};
};

}  // namespace tx::service
