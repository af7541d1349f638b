#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace tx::service {

// The watcher thread of a link backend, with a descriptor that wakes its
// poll() when the link closes.
class LinkThread {
public:
    LinkThread() = default;
    ~LinkThread() { stop(); }
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Runs body on a new thread; false when the wake-up descriptor cannot be made.
    bool start(std::function<void()> body);
    // Asks the body to end (stopping() turns true, wakeFd() readable) and joins it.
    void stop();
    // Makes wakeFd() readable without asking the body to end; the body
    // calls clearWake() when it has seen it.
    void wake();
    void clearWake();
    bool running() const { return thread_.joinable(); }
    bool stopping() const { return stopping_; }
    int wakeFd() const { return wakeFd_; }

private:
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int wakeFd_ = -1;
};

}  // namespace tx::service
