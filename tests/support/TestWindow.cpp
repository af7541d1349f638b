// The stand-in window of the tests that message another process:
//   tx_test_window TITLE [--lock]
// 0x400 returns wParam + lParam; posted 0x401 are counted and checked for
// order (wParam 0, 1, 2 ...); 0x402 returns that count, or -1 once out of
// order; 0x403 blocks its handler for wParam ms (a receiver that hangs);
// 0x404 runs a nested event loop for wParam ms (as a modal dialog would) and
// returns lParam; 0x405 keeps wParam and lParam, which 0x406 and 0x407
// return (-1 before the first 0x405). 0x4CB, 0x514 and 0x516 (requests the
// service gets) are kept in order as message << 16 | wParam: 0x408 returns
// how many, 0x409 the one at index wParam (-1 beyond).
// Prints "ready" once it listens; exit 3 when another instance holds the lock.
#include "platform/InstanceLock.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

class TestWindow : public QObject, public tx::platform::MessageReceiver {
public:
    TestWindow() : MessageReceiver(this) {
        messageMap().bind(0x400, [](int64_t w, int64_t l) { return w + l; });
        messageMap().bind(0x401, [this](int64_t w, int64_t) {
            if (w != count_) {
                ordered_ = false;
            }
            ++count_;
            return 0;
        });
        messageMap().bind(0x402, [this](int64_t, int64_t) { return ordered_ ? count_ : -1; });
        messageMap().bind(0x403, [](int64_t w, int64_t) {
            std::printf("blocking\n");
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(w));
            return 7;
        });
        messageMap().bind(0x404, [](int64_t w, int64_t l) {
            std::printf("nested\n");
            std::fflush(stdout);
            QEventLoop nested;
            QTimer::singleShot(static_cast<int>(w), &nested, &QEventLoop::quit);
            nested.exec();
            return l;
        });
        messageMap().bind(0x405, [this](int64_t w, int64_t l) {
            kept_[0] = w;
            kept_[1] = l;
            return 0;
        });
        for (uint32_t request : {0x4CBu, 0x514u, 0x516u}) {
            messageMap().bind(request, [this, request](int64_t w, int64_t) {
                requests_.push_back(int64_t(request) << 16 | w);
                return 0;
            });
        }
        messageMap().bind(0x408, [this](int64_t, int64_t) { return int64_t(requests_.size()); });
        messageMap().bind(0x409, [this](int64_t w, int64_t) {
            return w >= 0 && w < int64_t(requests_.size()) ? requests_[size_t(w)] : -1;
        });
        messageMap().bind(0x406, [this](int64_t, int64_t) { return kept_[0]; });
        messageMap().bind(0x407, [this](int64_t, int64_t) { return kept_[1]; });
    }

private:
    int64_t count_ = 0;
    bool ordered_ = true;
    int64_t kept_[2] = {-1, -1};
    std::vector<int64_t> requests_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        return 2;
    }
    const QString title = args.at(1);
    tx::platform::InstanceLock lock(title);
    if (args.contains(QStringLiteral("--lock")) && !lock.tryLock()) {
        return 3;
    }
    TestWindow window;
    tx::platform::WindowEndpoint endpoint(title, &window);
    if (!endpoint.listen()) {
        std::fprintf(stderr, "%s\n", qPrintable(endpoint.error()));
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
