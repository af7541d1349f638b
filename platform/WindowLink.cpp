#include "platform/WindowLink.h"

#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/MessageReceiver.h"
#include "platform/SocketIo.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowFrame.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace tx::platform {

namespace {

// How long a send waits for its answer without sleeping: longer than a
// quick handler's round trip, short against any handler that does real work.
constexpr std::chrono::microseconds kQuickAnswer{50};

// A cached connection to one title. Posts and sends use separate ones, so a
// post from another thread never waits behind a long send.
struct Channel {
    std::mutex mutex;
    int fd = -1;
    long long receiveTimeoutMs = -1;  // as set on fd

    void reset() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            receiveTimeoutMs = -1;
        }
    }
    // An open connection. A receiver that went away is noticed here when
    // asked (find), else by the next write failing, which costs nothing on
    // the hot path.
    bool ensure(const QString& title, bool checkAlive) {
        if (fd >= 0 && checkAlive && SocketIo::peerGone(fd)) {
            reset();
        }
        if (fd < 0) {
            const QString folder = Folders::runtime();
            if (!folder.isEmpty()) {
                fd = SocketIo::connectTo(folder + title);
            }
        }
        return fd >= 0;
    }
    // Writes the frame, reconnecting once when the cached connection was stale.
    bool write(const QString& title, const WindowFrame& frame) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ensure(title, false)) {
                return false;
            }
            if (SocketIo::writeAll(fd, &frame, sizeof frame)) {
                return true;
            }
            reset();
        }
        return false;
    }
    // Reads the answer: first without sleeping for as long as a quick
    // handler takes (no wake-up to pay when it comes), then with one blocking
    // call bounded by the socket's receive timeout. (SocketIo::readAll's
    // wait-then-read costs a few microseconds more per round trip, a third of
    // this layer's whole budget over a socket pair.)
    SocketIo::ReadResult receive(WindowReply* reply, long long timeoutMs) {
        auto* bytes = reinterpret_cast<char*>(reply);
        size_t left = sizeof *reply;
        const long quick = SocketIo::receiveWithin(fd, bytes, left, kQuickAnswer);
        if (quick < 0) {
            return SocketIo::ReadResult::Closed;
        }
        bytes += quick;
        left -= static_cast<size_t>(quick);
        if (left > 0 && receiveTimeoutMs != timeoutMs) {
            const timeval tv{static_cast<time_t>(timeoutMs / 1000),
                             static_cast<suseconds_t>(timeoutMs % 1000 * 1000)};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            receiveTimeoutMs = timeoutMs;
        }
        while (left > 0) {
            const ssize_t n = ::recv(fd, bytes, left, MSG_WAITALL);
            if (n > 0) {
                bytes += n;
                left -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return SocketIo::ReadResult::TimedOut;
            } else {
                return SocketIo::ReadResult::Closed;
            }
        }
        return SocketIo::ReadResult::Ok;
    }
};

std::mutex channelsMutex;
std::map<std::pair<QString, uint8_t>, std::unique_ptr<Channel>> channels;

Channel& channel(const QString& title, uint8_t kind) {
    std::lock_guard lock(channelsMutex);
    auto& slot = channels[{title, kind}];
    if (!slot) {
        slot = std::make_unique<Channel>();
    }
    return *slot;
}

std::chrono::milliseconds initialTimeout() {
    if (const char* value = std::getenv("TX90R4_SEND_TIMEOUT_MS")) {
        const long long ms = std::atoll(value);
        if (ms > 0) {
            return std::chrono::milliseconds(ms);
        }
    }
    return std::chrono::seconds(120);
}

std::atomic<long long> timeoutMs{initialTimeout().count()};

WindowFrame frameOf(WindowFrame::Kind kind, uint32_t message, int64_t wParam, int64_t lParam) {
    return WindowFrame{WindowFrame::kMagic, WindowFrame::kVersion, kind, message, wParam, lParam};
}

int64_t sendLocal(WindowEndpoint* endpoint, uint32_t message, int64_t wParam, int64_t lParam) {
    MessageReceiver* receiver = endpoint->receiver();
    QObject* object = receiver->receiverObject();
    if (object->thread() == QThread::currentThread()) {
        return receiver->windowProc(message, wParam, lParam);
    }
    int64_t result = 0;
    QMetaObject::invokeMethod(
        object, [&] { result = receiver->windowProc(message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

bool WindowLink::find(const QString& title) {
    if (WindowEndpoint::local(title)) {
        return true;
    }
    Channel& c = channel(title, WindowFrame::Post);
    std::lock_guard lock(c.mutex);
    return c.ensure(title, true);
}

int64_t WindowLink::send(const QString& title, uint32_t message, int64_t wParam, int64_t lParam) {
    return sendWithin(std::chrono::milliseconds(timeoutMs.load()), title, message, wParam, lParam)
        .value_or(0);
}

std::optional<int64_t> WindowLink::sendWithin(std::chrono::milliseconds timeout,
                                              const QString& title, uint32_t message,
                                              int64_t wParam, int64_t lParam) {
    if (WindowEndpoint* endpoint = WindowEndpoint::local(title)) {
        return sendLocal(endpoint, message, wParam, lParam);
    }
    Channel& c = channel(title, WindowFrame::Send);
    std::lock_guard lock(c.mutex);
    if (!c.write(title, frameOf(WindowFrame::Send, message, wParam, lParam))) {
        return 0;
    }
    WindowReply reply{0};
    switch (c.receive(&reply, timeout.count())) {
        case SocketIo::ReadResult::Ok:
            return reply.result;
        case SocketIo::ReadResult::TimedOut:
            qCWarning(lcPlatform).noquote()
                << QStringLiteral("\"%1\" did not answer message 0x%2 within %3 ms")
                       .arg(title)
                       .arg(message, 0, 16)
                       .arg(timeout.count());
            // A late answer must not be taken for the next one's.
            c.reset();
            return std::nullopt;
        case SocketIo::ReadResult::Closed:
            break;
    }
    c.reset();  // the receiver went away
    return 0;
}

bool WindowLink::post(const QString& title, uint32_t message, int64_t wParam, int64_t lParam) {
    if (WindowEndpoint* endpoint = WindowEndpoint::local(title)) {
        postMessage(endpoint->receiver()->receiverObject(), message, wParam, lParam);
        return true;
    }
    Channel& c = channel(title, WindowFrame::Post);
    std::lock_guard lock(c.mutex);
    return c.write(title, frameOf(WindowFrame::Post, message, wParam, lParam));
}

void WindowLink::setSendTimeout(std::chrono::milliseconds timeout) {
    timeoutMs.store(timeout.count());
}

std::chrono::milliseconds WindowLink::sendTimeout() {
    return std::chrono::milliseconds(timeoutMs.load());
}

void WindowLink::disconnectAll() {
    std::lock_guard lock(channelsMutex);
    for (auto& [key, c] : channels) {
        std::lock_guard channelLock(c->mutex);
        c->reset();
    }
}

}  // namespace tx::platform
