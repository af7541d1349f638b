#include "config/ServiceSender.h"

#include "common/WindowMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"

#include <QMetaObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tx::config {

namespace {

std::atomic<long long> answerTimeoutMs{5000};

QString serviceTitle() {
    return QString::fromLatin1(msg::kServiceTitle);
}

}  // namespace

// Shared by the window and its sending thread, which may outlive the window
// while it waits for a service that does not answer.
struct ServiceSender::Queue {
    struct Item {
        bool send;
        uint32_t message;
        int64_t wParam, lParam;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> items;
    int busy = 0;           // items taken but not yet handed over
    uint64_t queued = 0;    // items ever queued
    uint64_t done = 0;      // items ever handed over (or given up)
    bool stalled = false;   // the last send was not answered in time
    bool stopping = false;  // the window is gone: end after the current item
    QObject* context = nullptr;
    std::function<void(bool)> answered;

    // The sending thread's loop.
    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || !items.empty(); });
            if (stopping) {
                return;
            }
            const Item item = items.front();
            items.pop_front();
            ++busy;
            lock.unlock();
            const bool ok = deliver(item);
            lock.lock();
            --busy;
            ++done;
            if (item.send) {
                stalled = !ok;
                tell(ok);  // a post tells nothing about the service's answers
            }
            changed.notify_all();
        }
    }
    static bool deliver(const Item& item) {
        if (!item.send) {
            platform::WindowLink::post(serviceTitle(), item.message, item.wParam, item.lParam);
            return true;
        }
        return platform::WindowLink::sendWithin(std::chrono::milliseconds(answerTimeoutMs.load()),
                                                serviceTitle(), item.message, item.wParam,
                                                item.lParam)
            .has_value();
    }
    // With the mutex held, so the window cannot go meanwhile; a call queued
    // to a window destroyed later is dropped by Qt.
    void tell(bool ok) {
        if (context && answered) {
            QMetaObject::invokeMethod(
                context, [f = answered, ok] { f(ok); }, Qt::QueuedConnection);
        }
    }
};

ServiceSender::ServiceSender(std::function<void(bool)> answered)
    : queue_(std::make_shared<Queue>()) {
    queue_->context = this;
    queue_->answered = std::move(answered);
    std::thread([queue = queue_] { queue->run(); }).detach();
}

ServiceSender::~ServiceSender() {
    // The window is already off screen: what is queued still goes out while
    // the service answers, for at most one answer's wait in all.
    std::unique_lock lock(queue_->mutex);
    if (!queue_->stalled) {
        queue_->changed.wait_for(lock, answerTimeout(),
                                 [&] { return queue_->items.empty() && queue_->busy == 0; });
    }
    queue_->context = nullptr;
    queue_->stopping = true;
    queue_->items.clear();
    queue_->changed.notify_all();
}

bool ServiceSender::serviceRunning() {
    return platform::WindowLink::find(serviceTitle());
}

bool ServiceSender::coalesces(uint32_t message) {
    // Each of these carries no value: the service reads what to write from
    // the settings file when it handles the message, so one of them still
    // waiting does the work of every later one.
    static constexpr std::array kRereadFromFile{
        msg::kWriteLighting,          msg::kWriteDpiStage, msg::kWriteDpiStageEntry,
        msg::kWriteDpiOrAcceleration, msg::kWriteButton,   msg::kWriteWheel,
        msg::kWriteDoubleClick};
    return std::find(kRereadFromFile.begin(), kRereadFromFile.end(), message) !=
           kRereadFromFile.end();
}

void ServiceSender::send(uint32_t message, int64_t wParam, int64_t lParam) {
    if (!serviceRunning()) {
        return;
    }
    if (platform::WindowEndpoint::local(serviceTitle())) {
        platform::WindowLink::send(serviceTitle(), message, wParam, lParam);
        return;
    }
    // The change is saved already: the window never waits for the service.
    std::lock_guard lock(queue_->mutex);
    auto& items = queue_->items;
    if (coalesces(message)) {
        // The same request not yet handed over goes: the new one, last in
        // the queue, does its work after everything queued before it.
        const auto same = std::find_if(items.begin(), items.end(), [&](const Queue::Item& i) {
            return i.send && i.message == message && i.wParam == wParam && i.lParam == lParam;
        });
        if (same != items.end()) {
            items.erase(same);
            ++queue_->done;
        }
    }
    items.push_back({true, message, wParam, lParam});
    ++queue_->queued;
    queue_->changed.notify_all();
}

bool ServiceSender::post(uint32_t message, int64_t wParam, int64_t lParam) {
    if (!serviceRunning()) {
        return false;
    }
    if (platform::WindowEndpoint::local(serviceTitle())) {
        return platform::WindowLink::post(serviceTitle(), message, wParam, lParam);
    }
    std::lock_guard lock(queue_->mutex);
    queue_->items.push_back({false, message, wParam, lParam});
    ++queue_->queued;
    queue_->changed.notify_all();
    return true;
}

void ServiceSender::flush() {
    std::unique_lock lock(queue_->mutex);
    queue_->changed.wait(lock, [&] { return queue_->items.empty() && queue_->busy == 0; });
}

void ServiceSender::setAnswerTimeout(std::chrono::milliseconds timeout) {
    answerTimeoutMs = timeout.count();
}

std::chrono::milliseconds ServiceSender::answerTimeout() {
    return std::chrono::milliseconds(answerTimeoutMs.load());
}

}  // namespace tx::config
