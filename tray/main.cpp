// lumet: the tray companion of the TX90R4 suite.
#include "platform/DesktopSession.h"
#include "tray/CVelmortraApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    tx::tray::CVelmortraApp theApp;
    // A second companion ends at once, before it touches the display.
    if (!theApp.initInstance() || !tx::platform::DesktopSession::requireFor("lumet")) {
        return 0;
    }
    QApplication app(argc, argv);
    return theApp.run();
}
