// A stand-in window for the command-line client's tests:
//   tx_ctl_window TITLE
// 0x400 (sent) returns wParam + lParam; 0x401 (posted) keeps wParam and
// lParam, which 0x402 and 0x403 return. Prints "ready" once it listens.
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

class StandInWindow : public QObject, public tx::platform::MessageReceiver {
public:
    StandInWindow() : MessageReceiver(this) {
        messageMap().bind(0x400, [](int64_t w, int64_t l) { return w + l; });
        messageMap().bind(0x401, [this](int64_t w, int64_t l) {
            posted_[0] = w;
            posted_[1] = l;
            return 0;
        });
        messageMap().bind(0x402, [this](int64_t, int64_t) { return posted_[0]; });
        messageMap().bind(0x403, [this](int64_t, int64_t) { return posted_[1]; });
    }

private:
    int64_t posted_[2] = {-1, -1};
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    StandInWindow window;
    tx::platform::WindowEndpoint endpoint(QString::fromLocal8Bit(argv[1]), &window);
    if (!endpoint.listen()) {
        std::fprintf(stderr, "%s\n", qPrintable(endpoint.error()));
        return 4;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
