// Stands in for the configuration program in the tray tests:
//   tx_standin_config            (also copied as "TX90R4" into a program folder)
// Takes the configuration window's title, appends "started" and then every
// message it receives as "<message> <wParam> <lParam>" (decimal) to the file
// named by TX90R4_STANDIN_LOG, and ends on WM_CLOSE.
#include "common/WindowMessages.h"
#include "platform/MessageReceiver.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

void logLine(const QByteArray& line) {
    QFile log(qEnvironmentVariable("TX90R4_STANDIN_LOG"));
    if (log.open(QIODevice::Append)) {
        log.write(line + '\n');
    }
}

class StandInWindow : public QObject, public tx::platform::MessageReceiver {
public:
    StandInWindow() : MessageReceiver(this) {}

    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override {
        logLine(QByteArray::number(message) + ' ' + QByteArray::number(wParam) + ' ' +
                QByteArray::number(lParam));
        // A window in view: the tray's click closes it.
        if (message == tx::platform::WM_CLOSE ||
            (message == tx::msg::kBringToFront && wParam == tx::msg::kOrCloseWhenShown)) {
            QCoreApplication::quit();
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StandInWindow window;
    tx::platform::WindowEndpoint endpoint(QString::fromLatin1(tx::msg::kConfigTitle), &window);
    if (!endpoint.listen()) {
        std::fprintf(stderr, "%s\n", qPrintable(endpoint.error()));
        return 4;
    }
    logLine("started");
    return app.exec();
}
