// libFuzzer target: what a window's endpoint and a sender read from a peer.
//
// The input's first byte picks the side. Endpoint side: the rest is written
// to a window's socket as one peer's bytes. Exactly the whole, valid frames
// before the first invalid one must reach the window, each as its own message
// triple, posts as posts and sends as sends, each send answered once with its
// handler's result; the connection must end, and the window must still serve
// the next peer. Sender side: the rest is a window's answer to a send, which
// must return the answer's first eight bytes, or 0 when there are fewer.
#include "platform/Folders.h"
#include "platform/MessageEvent.h"
#include "platform/MessageReceiver.h"
#include "platform/SocketIo.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowFrame.h"
#include "platform/WindowLink.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>
#include <vector>

using tx::platform::Folders;
using tx::platform::MessageEvent;
using tx::platform::MessageReceiver;
using tx::platform::SocketIo;
using tx::platform::WindowEndpoint;
using tx::platform::WindowFrame;
using tx::platform::WindowLink;
using tx::platform::WindowReply;

namespace {

using Triple = std::tuple<uint32_t, int64_t, int64_t>;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int64_t resultOf(const Triple& t) {
    const auto [message, wParam, lParam] = t;
    // Wraps rather than overflows: any parameters are fine.
    return static_cast<int64_t>(uint64_t{message} * 31 + uint64_t(wParam) * 7 - uint64_t(lParam));
}

// A window that records each message it gets, telling posted ones (through
// the event queue) from sent ones (its handler called for a Send frame).
class RecordingWindow : public QObject, public MessageReceiver {
public:
    RecordingWindow() : MessageReceiver(this) {
        // Installed after the receiver's own filter, so it sees a posted
        // message first.
        installEventFilter(this);
    }

    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override {
        (nextIsPosted_ ? posted : sent).emplace_back(message, wParam, lParam);
        nextIsPosted_ = false;
        return resultOf({message, wParam, lParam});
    }

    std::vector<Triple> posted;
    std::vector<Triple> sent;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        nextIsPosted_ = event->type() == MessageEvent::eventType();
        return false;
    }

private:
    bool nextIsPosted_ = false;
};

struct World {
    World() {
        static int argc = 1;
        static char name[] = "WindowFrameFuzzer";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        folder = new QTemporaryDir;
        check(folder->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
        window = new RecordingWindow;
        endpoint = new WindowEndpoint(QStringLiteral("FuzzWindow"), window);
        check(endpoint->listen());
        peerPath = Folders::runtime() + QStringLiteral("FuzzPeer");
        WindowLink::setSendTimeout(std::chrono::seconds(5));
    }

    QCoreApplication* app;
    QTemporaryDir* folder;
    RecordingWindow* window;
    WindowEndpoint* endpoint;
    QString peerPath;
};

World& world() {
    static World* w = new World;  // kept to the end: the fuzzer exits without tearing down
    return *w;
}

// Serves the window's events until the peer's socket has been closed by the
// endpoint; the answers read meanwhile, as raw bytes.
std::vector<char> serveUntilClosed(int fd) {
    std::vector<char> answers;
    for (;;) {
        QCoreApplication::processEvents();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0) {
            continue;
        }
        char chunk[512];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            QCoreApplication::processEvents();  // posts of the last frames
            return answers;
        }
        if (n > 0) {
            answers.insert(answers.end(), chunk, chunk + n);
        }
    }
}

// The frames a reader must act on: whole, valid ones up to the first
// invalid one.
void expectedFrames(const uint8_t* data, size_t size, std::vector<Triple>* posts,
                    std::vector<Triple>* sends) {
    for (size_t at = 0; at + sizeof(WindowFrame) <= size; at += sizeof(WindowFrame)) {
        WindowFrame frame;
        std::memcpy(&frame, data + at, sizeof frame);
        if (!frame.valid()) {
            return;
        }
        (frame.kind == WindowFrame::Post ? posts : sends)
            ->emplace_back(frame.message, frame.wParam, frame.lParam);
    }
}

void endpointSide(const uint8_t* data, size_t size) {
    World& w = world();
    w.window->posted.clear();
    w.window->sent.clear();
    const int fd = SocketIo::connectTo(w.endpoint->socketPath());
    check(fd >= 0);
    // An exact-size copy, so a read past the peer's bytes would show.
    const std::vector<uint8_t> bytes(data, data + size);
    check(SocketIo::writeAll(fd, bytes.data(), bytes.size()));
    ::shutdown(fd, SHUT_WR);
    const std::vector<char> answers = serveUntilClosed(fd);
    ::close(fd);

    std::vector<Triple> posts;
    std::vector<Triple> sends;
    expectedFrames(data, size, &posts, &sends);
    check(w.window->sent == sends);
    check(w.window->posted == posts);
    check(answers.size() == sends.size() * sizeof(WindowReply));
    for (size_t i = 0; i < sends.size(); ++i) {
        WindowReply reply;
        std::memcpy(&reply, answers.data() + i * sizeof reply, sizeof reply);
        check(reply.result == resultOf(sends[i]));
    }

    // The window still serves the next peer.
    const int next = SocketIo::connectTo(w.endpoint->socketPath());
    check(next >= 0);
    const WindowFrame frame{WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 7, 8, 9};
    check(SocketIo::writeAll(next, &frame, sizeof frame));
    ::shutdown(next, SHUT_WR);
    const std::vector<char> answer = serveUntilClosed(next);
    ::close(next);
    WindowReply reply{};
    check(answer.size() == sizeof reply);
    std::memcpy(&reply, answer.data(), sizeof reply);
    check(reply.result == resultOf({7, 8, 9}));
}

void senderSide(const uint8_t* data, size_t size) {
    World& w = world();
    QString error;
    const int listener = SocketIo::listenAt(w.peerPath, &error);
    check(listener >= 0);
    const std::vector<uint8_t> answer(data, data + size);
    std::thread peer([&] {
        pollfd p{listener, POLLIN, 0};
        check(::poll(&p, 1, 5000) == 1);
        const int fd = SocketIo::acceptSameUser(listener, w.peerPath);
        check(fd >= 0);
        WindowFrame frame;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        check(SocketIo::readAll(fd, &frame, sizeof frame, deadline) == SocketIo::ReadResult::Ok);
        check(frame.valid() && frame.kind == WindowFrame::Send);
        SocketIo::writeAll(fd, answer.data(), answer.size());
        ::close(fd);
    });
    const int64_t result = WindowLink::send(QStringLiteral("FuzzPeer"), 0x400, 1, 2);
    peer.join();
    WindowLink::disconnectAll();
    ::close(listener);
    int64_t expected = 0;
    if (size >= sizeof expected) {
        std::memcpy(&expected, data, sizeof expected);
    }
    check(result == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        senderSide(data + 1, size - 1);
    } else {
        endpointSide(data + 1, size - 1);
    }
    return 0;
}
