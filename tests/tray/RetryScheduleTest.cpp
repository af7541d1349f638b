// The spaced retries of the tray icon, on a fake single-shot timer.
#include "tray/RetrySchedule.h"

#include <gtest/gtest.h>

using tx::tray::RetrySchedule;
using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

namespace {

// Holds the one pending single shot, fired by hand.
struct FakeTimer {
    // Each delay asked for, in order, so the test can compare the whole spacing.
    std::vector<ms> requested;
    std::function<void()> pending;

    // This is the adapter RetrySchedule calls; the EXPECT fails if a second shot is asked for
    // while one is still pending.
    RetrySchedule::Timer timer() {
        return [this](ms delay, std::function<void()> callback) {
            EXPECT_FALSE(pending) << "one single shot at a time";
            requested.push_back(delay);
            pending = std::move(callback);
        };
    }
    bool fire() {
        if (!pending) {
            return false;
        }
        auto callback = std::move(pending);
        pending = nullptr;
        callback();
        return true;
    }
};

}  // namespace

// doubling(2s, 6) gives 2, 4, 8, 16, 32 and 64 seconds. With the immediate first try that makes
// seven calls, and give-up comes right after the seventh.
TEST(RetryScheduleTest, TriesAtOnceThenAfterEachDelayThenStaysQuiet) {
    FakeTimer timer;
    int calls = 0;
    int callsAtGiveUp = -1;
    RetrySchedule retry(
        RetrySchedule::doubling(2s, 6), [&] { return ++calls, false; }, timer.timer());
    retry.onGiveUp([&] {
        EXPECT_EQ(callsAtGiveUp, -1) << "told once";
        callsAtGiveUp = calls;
    });
    retry.start();
    EXPECT_EQ(calls, 1) << "the first attempt is immediate";
    // This fires pending shots until none is left, which runs the schedule to its end.
    while (timer.fire()) {
    }
    EXPECT_EQ(callsAtGiveUp, 7) << "told right after the last attempt";
    EXPECT_EQ(timer.requested, (std::vector<ms>{2s, 4s, 8s, 16s, 32s, 64s}));
    EXPECT_EQ(calls, 7);
    EXPECT_TRUE(retry.gaveUp());
    EXPECT_FALSE(retry.succeeded());
    EXPECT_FALSE(timer.pending) << "nothing left to wake the process";
}

TEST(RetryScheduleTest, EndsAtTheFirstSuccess) {
    // With succeedAt 1 no shot is ever asked for; with 4, three delays come before the success.
    for (const int succeedAt : {1, 2, 4}) {
        FakeTimer timer;
        int calls = 0;
        RetrySchedule retry(
            {1s, 1s, 1s, 1s}, [&] { return ++calls == succeedAt; }, timer.timer());
        bool toldGiveUp = false;
        retry.onGiveUp([&] { toldGiveUp = true; });
        retry.start();
        while (timer.fire()) {
        }
        EXPECT_EQ(calls, succeedAt);
        EXPECT_FALSE(toldGiveUp);
        EXPECT_TRUE(retry.succeeded());
        EXPECT_FALSE(retry.gaveUp());
        EXPECT_EQ(timer.requested.size(), static_cast<size_t>(succeedAt - 1));
    }
}

TEST(RetryScheduleTest, StoppedScheduleIgnoresItsPendingShotAndStartRunsOnce) {
    FakeTimer timer;
    int calls = 0;
    RetrySchedule retry(
        {1s, 1s}, [&] { return ++calls, false; }, timer.timer());
    // The second start() must not make another immediate attempt, so calls stays at 1.
    retry.start();
    retry.start();
    EXPECT_EQ(calls, 1);
    retry.stop();
    // The shot queued before stop() still fires, but it neither attempts nor asks for another
    // shot.
    timer.fire();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timer.pending);
}
