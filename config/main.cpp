// TX90R4: the configuration window of the TX90R4 suite.

#include "config/CQuenzaApp.h"
#include "platform/DesktopSession.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (!tx::platform::DesktopSession::requireFor("TX90R4")) {
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TX90R4"));
    tx::config::CQuenzaApp theApp;
    theApp.InitInstance();
    return 0;
}
