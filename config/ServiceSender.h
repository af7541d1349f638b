#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tx::config {

// The configuration window's messages to the service. A service in another
// process is sent to from a thread of its own, in order with the posts; the
// window never waits for the answer, so a slow, stopped or hung service
// never freezes it. A send gives up after answerTimeout() and the window is
// told. Every change is saved in the settings file before it is sent, so a
// message given up loses nothing, and a request to write a value from the
// file replaces the same request still queued (coalesces()). A service
// window in this same process is sent to at once, as a plain call.
class ServiceSender : public QObject {
public:
    // answered(true) after an answer, answered(false) after a send gave up;
    // called on the window's thread.
    explicit ServiceSender(std::function<void(bool answered)> answered);
    // Lets what is queued go out first, waiting at most answerTimeout(), and
    // not at all while the service is not answering.
    ~ServiceSender() override;
    ServiceSender(const ServiceSender&) = delete;
    ServiceSender& operator=(const ServiceSender&) = delete;

    // Queued in order with the posts; nothing when the service is not running.
    void send(uint32_t message, int64_t wParam, int64_t lParam);
    // Whether a queued send of this message, with the same parameters and
    // not yet handed over, is replaced by a newer one: true only for the
    // requests that make the service write a value it reads from the file.
    static bool coalesces(uint32_t message);
    // False when the service is not running.
    bool post(uint32_t message, int64_t wParam, int64_t lParam);
    // Returns once every message queued so far was handed over (tests).
    void flush();

    static bool serviceRunning();
    // How long one send waits for the service's answer: 5 s by default.
    static void setAnswerTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds answerTimeout();

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

}  // namespace tx::config
