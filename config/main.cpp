// TX90R4: the configuration window of the TX90R4 suite.

#include "config/CQuenzaApp.h"
#include "platform/CommandLine.h"
#include "platform/DesktopSession.h"

#include <QApplication>

namespace {

constexpr char kHelp[] =
    "usage: TX90R4\n"
    "The TX90R4 configuration window: buttons and macros, DPI stages, report\n"
    "rate, lighting and profiles of the mouse.\n";

}  // namespace

// Two checks run before any Qt object exists. If the command-line check reports it has answered
// (given "TX90R4" and the help text), the program ends with 0. If no desktop session is available
// for "TX90R4", it ends with 1.
int main(int argc, char** argv) {
    if (tx::platform::CommandLine::answered(argc, argv, "TX90R4", kHelp)) {
        return 0;
    }
    if (!tx::platform::DesktopSession::requireFor("TX90R4")) {
        return 1;
    }
    // The QApplication is built only after both checks pass, so a help request or a missing
    // session never opens a window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TX90R4"));
    tx::config::CQuenzaApp theApp;
    theApp.InitInstance();
    // The exit status is taken from theApp after InitInstance; no QApplication::exec call is made
    // here.
    return theApp.exitCode();
}
