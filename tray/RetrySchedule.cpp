/*
 * Makes one attempt at once from start(), then, after each failure, arms the next delay through
 * timer_, whose callback re-enters tryNow(). After the last delay's attempt fails, the give-up
 * callback runs. stop() only sets a flag that tryNow() checks, so a timer already armed fires but
 * tries nothing.
 */
#include "tray/RetrySchedule.h"

#include <QTimer>

namespace tx::tray {

RetrySchedule::RetrySchedule(std::vector<std::chrono::milliseconds> delays, Attempt attempt,
                             Timer timer, QObject* parent)
    : QObject(parent),
      delays_(std::move(delays)),
      attempt_(std::move(attempt)),
      timer_(std::move(timer)) {
    if (!timer_) {
        timer_ = [this](std::chrono::milliseconds delay, std::function<void()> callback) {
            QTimer::singleShot(delay, this, std::move(callback));
        };
    }
}

// For example, first 2000 ms and count 6 give 2, 4, 8, 16, 32 and 64 s.
std::vector<std::chrono::milliseconds> RetrySchedule::doubling(std::chrono::milliseconds first,
                                                               int count) {
    std::vector<std::chrono::milliseconds> delays;
    for (int i = 0; i < count; ++i) {
        delays.push_back(first * (1 << i));
    }
    return delays;
}

void RetrySchedule::start() {
    if (started_) {
        return;
    }
    started_ = true;
    tryNow();
}

void RetrySchedule::tryNow() {
    // Cleared first: the armed timer has just fired, so nothing is waiting any longer.
    pending_ = false;
    if (stopped_) {
        return;
    }
    ++attempts_;
    if (attempt_()) {
        succeeded_ = true;
        return;
    }
    if (next_ < delays_.size()) {
        pending_ = true;
        // next_ advances past each delay once, so six delays allow seven attempts in all.
        timer_(delays_[next_++], [this] { tryNow(); });
    } else if (giveUp_) {
        giveUp_();
    }
}

}  // namespace tx::tray
