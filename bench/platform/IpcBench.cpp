// Round trips between two processes: a plain Unix socket pair (the floor)
// against a send through WindowLink/WindowEndpoint, measured in alternating
// rounds of one run so both see the same machine; then posting throughput,
// and a send behind peers that flood requests and never read the answers.
#include "platform/Folders.h"
#include "platform/MessageReceiver.h"
#include "platform/SocketIo.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowFrame.h"
#include "platform/WindowLink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace tx::platform;

namespace {

constexpr char kTitle[] = "TX Bench Window";
constexpr uint32_t kEcho = 0x400;
constexpr uint32_t kPost = 0x401;
constexpr uint32_t kCount = 0x402;

class BenchWindow : public QObject, public MessageReceiver {
public:
    BenchWindow() : MessageReceiver(this) {
        messageMap().bind(kEcho, [](int64_t w, int64_t) { return w; });
        messageMap().bind(kPost, [this](int64_t, int64_t) { return ++posts_; });
        messageMap().bind(kCount, [this](int64_t, int64_t) { return posts_; });
    }

private:
    int64_t posts_ = 0;
};

// Child: a Qt event loop with an endpoint, as every program of the suite has.
[[noreturn]] void runReceiver(int readyFd, int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BenchWindow window;
    WindowEndpoint endpoint(kTitle, &window);
    const char ok = endpoint.listen() ? 1 : 0;
    (void)::write(readyFd, &ok, 1);
    ::close(readyFd);
    ::_exit(app.exec());
}

// Child: echoes 24-byte requests with 8-byte answers on a blocking socket.
[[noreturn]] void runEcho(int fd) {
    char request[24];
    int64_t answer = 0;
    while (::recv(fd, request, sizeof request, MSG_WAITALL) == sizeof request) {
        ++answer;
        if (::send(fd, &answer, sizeof answer, MSG_NOSIGNAL) != sizeof answer) {
            break;
        }
    }
    ::_exit(0);
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Opens peers that send requests in batches and never read, then times one
// well-formed send behind them; the peers stay open until it is answered.
double sendBehindStuckPeers(int peers) {
    const WindowFrame request{
        WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, kEcho, 0, 0};
    const std::vector<WindowFrame> batch(64, request);
    std::vector<int> fds;
    for (int i = 0; i < peers; ++i) {
        const int fd = SocketIo::connectTo(Folders::runtime() + QLatin1String(kTitle));
        if (fd < 0) {
            continue;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        for (int b = 0; b < 50; ++b) {
            if (::send(fd, batch.data(), batch.size() * sizeof request, MSG_NOSIGNAL) <= 0) {
                break;
            }
        }
        fds.push_back(fd);
    }
    const auto t0 = Clock::now();
    (void)WindowLink::send(kTitle, kEcho, 1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (int fd : fds) {
        ::close(fd);
    }
    return ms;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t index = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[index];
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime(QStringLiteral("/tmp/tx-bench-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    int ready[2];
    if (::pipe(ready) != 0) {
        return 1;
    }
    const pid_t receiver = ::fork();
    if (receiver == 0) {
        ::close(ready[0]);
        runReceiver(ready[1], argc, argv);
    }
    ::close(ready[1]);
    char ok = 0;
    if (::read(ready[0], &ok, 1) != 1 || !ok) {
        std::fprintf(stderr, "receiver did not start\n");
        return 1;
    }

    int pair[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    const pid_t echo = ::fork();
    if (echo == 0) {
        ::close(pair[0]);
        runEcho(pair[1]);
    }
    ::close(pair[1]);

    constexpr int kRounds = 20;
    constexpr int kPerRound = 1000;
    std::vector<double> floor, layer;
    char request[24] = {};
    int64_t answer = 0;
    for (int i = 0; i < 200; ++i) {  // warm up both paths
        (void)WindowLink::send(kTitle, kEcho, i);
        (void)::send(pair[0], request, sizeof request, 0);
        (void)::recv(pair[0], &answer, sizeof answer, MSG_WAITALL);
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            const auto t0 = Clock::now();
            (void)::send(pair[0], request, sizeof request, 0);
            (void)::recv(pair[0], &answer, sizeof answer, MSG_WAITALL);
            floor.push_back(microseconds(Clock::now() - t0));
        }
        for (int i = 0; i < kPerRound; ++i) {
            const auto t0 = Clock::now();
            if (WindowLink::send(kTitle, kEcho, i + 1) != i + 1) {
                std::fprintf(stderr, "wrong answer\n");
                return 1;
            }
            layer.push_back(microseconds(Clock::now() - t0));
        }
    }
    ::close(pair[0]);

    constexpr int kPosts = 100000;
    const auto p0 = Clock::now();
    for (int i = 0; i < kPosts; ++i) {
        WindowLink::post(kTitle, kPost, i);
    }
    while (WindowLink::send(kTitle, kCount) < kPosts) {
    }
    const double postsPerSecond = kPosts / std::chrono::duration<double>(Clock::now() - p0).count();
    const double behindStuck = sendBehindStuckPeers(10);

    ::kill(receiver, SIGTERM);
    ::kill(echo, SIGTERM);
    ::waitpid(receiver, nullptr, 0);
    ::waitpid(echo, nullptr, 0);

    const double floorMedian = percentile(floor, 0.5);
    const double layerMedian = percentile(layer, 0.5);
    // Wake-up latency drifts between runs, so the target is relative to
    // this run's floor; the floor and the tail are printed beside it.
    std::printf("INFO ipc.socketpair.median %.1f us\n", floorMedian);
    std::printf("INFO ipc.send.p99 %.1f us\n", percentile(layer, 0.99));
    std::printf("BENCH ipc.send.median %.1f us target <= %.1f\n", layerMedian, 1.5 * floorMedian);
    std::printf("BENCH ipc.send.ratio %.2f x target <= 1.5\n", layerMedian / floorMedian);
    std::printf("BENCH ipc.post.rate %.0f msg/s target >= 50000\n", postsPerSecond);
    std::printf("BENCH ipc.send.behind_10_stuck_peers %.1f ms target <= 250\n", behindStuck);
    return 0;
}
