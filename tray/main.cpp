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
    // A second companion ends at once, before it touches the display.
    if (!theApp.initInstance() || !tx::platform::DesktopSession::requireFor("lumet")) {
        return 0;
    }
    QApplication app(argc, argv);
    return theApp.run();
}
