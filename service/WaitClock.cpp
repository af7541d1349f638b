/*
 * The real WaitClock: the steady clock, with waits sleeping the calling thread.
 */
#include "service/WaitClock.h"

#include <thread>

namespace tx::service {

namespace {

class SteadyClock : public WaitClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleepUntil(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
};

}  // namespace

WaitClock& WaitClock::steady() {
    // A function-local static, built once and shared by every caller.
    static SteadyClock clock;
    return clock;
}

}  // namespace tx::service
