/*
 * Owns one watcher thread and an eventfd whose counter, once written, makes the thread's poll()
 * return; wake() and stop() both write it, and stopping() tells the two apart.
 */
#include "service/link/LinkThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace tx::service {

bool LinkThread::start(std::function<void()> body) {
    if (running()) {
        return true;
    }
    // Non-blocking, so clearWake() returns at once when nothing is pending.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) {
        return false;
    }
    stopping_ = false;
    thread_ = std::thread(std::move(body));
    return true;
}

void LinkThread::wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
    }
}

void LinkThread::clearWake() {
    uint64_t count;
    (void)::read(wakeFd_, &count, sizeof count);
}

void LinkThread::stop() {
    if (thread_.joinable()) {
        // Set before the write so the woken body already sees it.
        stopping_ = true;
        const uint64_t one = 1;
        (void)::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

}  // namespace tx::service
