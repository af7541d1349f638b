#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <vector>

namespace tx::tray {

// A few spaced attempts at something that may only become possible later
// (a panel that starts after us): one attempt at once, then one after each
// delay in turn; after the last failure it stays quiet. Only single-shot
// timers, so nothing wakes the process between attempts or after the end.
class RetrySchedule : public QObject {
public:
    using Attempt = std::function<bool()>;
    // Runs the callback once after the delay (never synchronously).
    using Timer = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    // Without a timer, Qt's single-shot timers bound to this object are used.
    RetrySchedule(std::vector<std::chrono::milliseconds> delays, Attempt attempt, Timer timer = {},
                  QObject* parent = nullptr);

    // Delays that double from `first`, `count` of them.
    static std::vector<std::chrono::milliseconds> doubling(std::chrono::milliseconds first,
                                                           int count);

    // Called once, right after the last attempt has failed.
    void onGiveUp(std::function<void()> done) { giveUp_ = std::move(done); }

    void start();
    // No further attempts, whatever is pending.
    void stop() { stopped_ = true; }
    bool succeeded() const { return succeeded_; }
    bool gaveUp() const { return started_ && !succeeded_ && !pending_; }
    int attempts() const { return attempts_; }

private:
    void tryNow();

    std::vector<std::chrono::milliseconds> delays_;
    Attempt attempt_;
    Timer timer_;
    std::function<void()> giveUp_;
    size_t next_ = 0;
    int attempts_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    bool pending_ = false;
    bool succeeded_ = false;
};

}  // namespace tx::tray
