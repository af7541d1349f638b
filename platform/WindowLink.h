#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace tx::platform {

// FindWindow / SendMessage / PostMessage to a top-level window of another
// program (or of this one), found by title. Safe to call from any thread.
class WindowLink {
public:
    // A listener answers at the title.
    static bool find(const QString& title);
    // Blocks until the receiver's handler ran on its user-interface thread
    // and returns its result. 0 when the window does not exist, when the
    // receiver goes away meanwhile, or after the send timeout.
    static int64_t send(const QString& title, uint32_t message, int64_t wParam = 0,
                        int64_t lParam = 0);
    // The same with its own limit on the wait for the answer; nothing (as
    // opposed to 0) when the receiver is there but did not answer in time.
    static std::optional<int64_t> sendWithin(std::chrono::milliseconds timeout,
                                             const QString& title, uint32_t message,
                                             int64_t wParam = 0, int64_t lParam = 0);
    // Queues the message for the receiver; false when it does not exist.
    static bool post(const QString& title, uint32_t message, int64_t wParam = 0,
                     int64_t lParam = 0);

    // How long send() waits for an answer. Default 120 s (longer than any
    // device transfer); TX90R4_SEND_TIMEOUT_MS overrides it.
    static void setSendTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds sendTimeout();
    // Closes the cached connections (they are reopened on demand).
    static void disconnectAll();
};

}  // namespace tx::platform
