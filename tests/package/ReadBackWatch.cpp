// Stands in for the configuration window until the service announces the
// end of its read-back:
//   tx_readback_watch
// Prints "ready" once it listens and "read-back" when 0x505 with the
// read-back kind arrives, then ends.
#include "common/WindowMessages.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowEndpoint.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

namespace msg = tx::msg;

class ReadBackWatch : public QObject, public tx::platform::MessageReceiver {
public:
    ReadBackWatch() : MessageReceiver(this) {
        messageMap().bind(msg::kMouseChanged, [](int64_t kind, int64_t) {
            if (kind == msg::kChangedReadBack) {
                std::printf("read-back\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            }
            return 0;
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ReadBackWatch window;
    tx::platform::WindowEndpoint endpoint(QString::fromLatin1(msg::kConfigTitle), &window);
    if (!endpoint.listen()) {
        std::fprintf(stderr, "%s\n", qPrintable(endpoint.error()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
