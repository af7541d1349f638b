/*
 * Runs the calvane service process. It answers help requests, turns SIGTERM and SIGINT into
 * readable events, picks the HID backend, checks the runtime folder and takes the single-instance
 * lock. It then builds the window from the HID link, host actions, focus watcher and notifier.
 * Ratbag commits and stop signals both reach that window as messages. After the event loop
 * returns, the window is destroyed before the signal descriptor is closed.
 */
#include "service/CVelmorhidApp.h"

#include "platform/CommandLine.h"

#include "common/WindowMessages.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/Log.h"
#include "platform/MessageReceiver.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"
#include "service/CVelmorhidDlg.h"
#include "service/host/FocusWatcher.h"
#include "service/host/HostActions.h"
#include "service/host/Notifier.h"
#include "service/link/HidBackend.h"
#include "service/link/HidLink.h"
#include "service/ratbag/RatbagBridge.h"

#include <sys/signalfd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

namespace tx::service {

namespace {

constexpr char kUsage[] =
    "usage: calvane [--hid auto|hidapi|virtual]\n"
    "  The HID backend may also be chosen with TX90R4_HID (the option wins).\n";
constexpr char kHelp[] =
    "usage: calvane [--hid auto|hidapi|virtual]\n"
    "The TX90R4 service: keeps the mouse and the user's settings in step and\n"
    "performs the mouse's host actions. Starts the tray icon when enabled.\n"
    "  --hid KIND   the link to the mouse: auto (the real mouse when attached,\n"
    "               else the virtual mouse), hidapi or virtual; also TX90R4_HID\n";

// Blocked in every thread (before any is started) and read as events, so a
// signal ends the service on its own thread, through its window.
int blockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Non-blocking, so the drain loop in the stop handler ends once no signal is queued instead of
    // waiting.
    return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

bool parseOptions(const QStringList& args, HidBackend::Kind* kind) {
    QString name = qEnvironmentVariable("TX90R4_HID");
    // Starts at 1 to skip the program name; a later option overwrites the environment value, so
    // the option wins.
    for (qsizetype i = 1; i < args.size(); ++i) {
        // A bare "--hid" as the last argument has no value and falls through to the final branch,
        // which rejects it.
        if (args[i] == QLatin1String("--hid") && i + 1 < args.size()) {
            name = args[++i];
        } else if (args[i].startsWith(QLatin1String("--hid="))) {
            // For "--hid=virtual", mid(6) gives "virtual".
            name = args[i].mid(6);
        } else {
            return false;
        }
    }
    // An unknown name fails here, and run prints the usage and returns 2.
    return HidBackend::parse(name.isEmpty() ? QStringLiteral("auto") : name, kind);
}

}  // namespace

int CVelmorhidApp::run(int argc, char** argv) {
    if (platform::CommandLine::answered(argc, argv, "calvane", kHelp)) {
        return 0;
    }
    const int signalFd = blockStopSignals();
    QCoreApplication app(argc, argv);
    HidBackend::Kind kind;
    if (!parseOptions(app.arguments(), &kind)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QString folderError;
    if (platform::Folders::runtime(&folderError).isEmpty()) {
        qCWarning(lcService).noquote() << folderError;
        return 1;
    }
    platform::InstanceLock lock{QLatin1String(msg::kServiceTitle)};
    if (!lock.tryLock()) {
        if (lock.heldElsewhere()) {
            return 0;  // a second instance leaves silently
        }
        qCWarning(lcService).noquote() << "cannot take the single-instance lock:" << lock.error();
        return 1;
    }
    // The window keeps raw pointers to these objects, and they are declared before it, so they are
    // destroyed after it.
    const std::unique_ptr<HidLink> link = HidBackend::create(kind);
    const std::unique_ptr<HostActions> host = createHostActions();
    CVelmorhidDlg::Environment environment;
    environment.link = link.get();
    environment.host = host.get();
    const std::unique_ptr<FocusWatcher> focus = createFocusWatcher();
    environment.focus = focus.get();
    const std::unique_ptr<Notifier> notifier = createNotifier();
    environment.notifier = notifier.get();
    CVelmorhidDlg window(std::move(environment));
    if (window.create() != 0) {
        return 1;
    }
    // What a ratbag client commits reaches the mouse the window's way.
    ratbag::RatbagBridge bridge(window.settingsPath(), [](const common::ServiceRequest& r) {
        // Posting queues the request for the window's handler without waiting for its result.
        platform::WindowLink::post(msg::kServiceTitle, r.message, r.wParam, r.lParam);
    });
    bridge.serve();
    QSocketNotifier stop(signalFd, QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &window, [&] {
        signalfd_siginfo info;
        // Reads every queued signal, so the notifier does not fire again for ones already seen.
        while (::read(signalFd, &info, sizeof info) > 0) {
        }
        // Further signals are ignored, so the window gets only one WM_CLOSE.
        stop.setEnabled(false);
        platform::sendMessage(&window, platform::WM_CLOSE);
    });
    const int status = app.exec();
    window.destroy();
    ::close(signalFd);
    return status;
}

}  // namespace tx::service
