// lumet: the tray companion of the TX90R4 suite.
#include "platform/CommandLine.h"
#include "platform/DesktopSession.h"
#include "tray/CVelmortraApp.h"

#include <QApplication>

namespace {

constexpr char kHelp[] =
    "usage: lumet\n"
    "The TX90R4 tray icon: opens and closes the configuration window.\n";

}  // namespace

int main(int argc, char** argv) {
    if (tx::platform::CommandLine::answered(argc, argv, "lumet", kHelp)) {
        return 0;
    }
    tx::tray::CVelmortraApp theApp;
    const bool locked = theApp.initInstance();
    // A second companion ends at once, before it touches the display.
    if (!locked && theApp.heldElsewhere()) {
        return 0;
    }
    if (!tx::platform::DesktopSession::requireFor("lumet")) {
        return locked ? 0 : 1;
    }
    QApplication app(argc, argv);
    return locked ? theApp.run() : theApp.reportRefusal();
}
