/*
 * Runs a headless sway compositor for one test inside a temporary folder that serves as its
 * runtime and home folder, and drives it through swaymsg. start checks that both programs exist
 * and makes the folder private. It then writes a one-line configuration and launches sway with a
 * cleaned environment, through setpriv when running as root. Finally it polls until the Wayland
 * and IPC sockets both exist and a nop command succeeds. command needs the IPC path that start
 * found. The destructor stops a sway that is still running, terminating it first and killing it
 * only if needed.
 */
#include "SwaySession.h"

#include "ProgramRunner.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tx::test {

namespace {

// Used as both user and group id when the process runs as root, for the folder's owner and for
// setpriv.
constexpr uid_t kNobody = 65534;

}  // namespace

SwaySession::SwaySession() = default;

SwaySession::~SwaySession() {
    // A gentle terminate comes first, and kill only after 5 seconds without an exit; both waits
    // are bounded.
    if (sway_ && sway_->state() != QProcess::NotRunning) {
        sway_->terminate();
        if (!sway_->waitForFinished(5000)) {
            sway_->kill();
            sway_->waitForFinished(5000);
        }
    }
}

QString SwaySession::findSocket(const QString& pattern) const {
    // QDir::System is needed because sockets are neither files nor folders to Qt. NoSymLinks keeps
    // links out. The first match wins, so "wayland-?" takes a one-character suffix.
    const QStringList found =
        QDir(runtime_.path()).entryList({pattern}, QDir::System | QDir::Files | QDir::NoSymLinks);
    // An empty string means no socket yet, which the start loop treats as not ready.
    return found.isEmpty() ? QString() : QDir(runtime_.path()).filePath(found.first());
}

bool SwaySession::start() {
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    // Both programs are required, since command and the readiness check run swaymsg.
    if (sway.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty()) {
        why_ = QStringLiteral("sway is not installed (scripts/setup installs it)");
        return false;
    }
    const QByteArray folder = QFile::encodeName(runtime_.path());
    // Root decides two later steps: handing the folder to nobody, and starting sway through
    // setpriv.
    const bool root = ::geteuid() == 0;
    // isValid is tested first, so the chmod and chown never run on a folder that was not created.
    // Mode 0700 makes the folder owner-only, and as root it is handed to nobody so the dropped
    // process can create its sockets and log there.
    if (!runtime_.isValid() || ::chmod(folder.constData(), 0700) != 0 ||
        (root && ::chown(folder.constData(), kNobody, kNobody) != 0)) {
        why_ = QStringLiteral("no private runtime folder for sway");
        return false;
    }
    const QString config = QDir(runtime_.path()).filePath(QStringLiteral("config"));
    QFile file(config);
    // The configuration holds only "xwayland disable", so no X server starts. A short write is not
    // detected, only a negative result.
    if (!file.open(QIODevice::WriteOnly) || file.write("xwayland disable\n") < 0) {
        why_ = QStringLiteral("cannot write sway's configuration");
        return false;
    }
    file.close();

    // The system environment is copied and then adjusted, so the tester's PATH and other settings
    // still reach sway.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The runtime and home folders both point at the private folder, so the sockets, the log and
    // any per-user files stay inside it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("HOME"), runtime_.path());
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    // The headless backend with no input devices lets sway run without a screen or seat.
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    // No graphics device here: draw in memory.
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    // The tester's own display and IPC variables are removed so this sway cannot attach to or
    // report the desktop session the tests run in.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("SWAYSOCK"));
    sway_ = std::make_unique<QProcess>();
    sway_->setProcessEnvironment(env);
    // Standard output and error are merged into sway.log, which start reads back to explain a
    // failure.
    sway_->setProcessChannelMode(QProcess::MergedChannels);
    sway_->setStandardOutputFile(QDir(runtime_.path()).filePath(QStringLiteral("sway.log")));
    QStringList arguments{QStringLiteral("-c"), config};
    if (root) {
        // As root the command line becomes: setpriv --reuid=65534 --regid=65534 --clear-groups
        // <sway path> -c <config>.
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                QStringLiteral("--regid=%1").arg(kNobody),
                                QStringLiteral("--clear-groups"), sway} +
                    arguments;
        sway_->start(QStringLiteral("setpriv"), arguments);
    } else {
        sway_->start(sway, arguments);
    }
    // Startup succeeds only if sway starts within 10 seconds, the poll ends, and sway is still
    // Running. The poll also ends when sway exits, and that case then fails on the final state
    // check. Both socket paths are re-read every round until nop gets an answer.
    const bool up =
        sway_->waitForStarted(10000) && pumpUntil([&] {
            socket_ = findSocket(QStringLiteral("wayland-?"));
            ipc_ = findSocket(QStringLiteral("sway-ipc.*.sock"));
            return (!socket_.isEmpty() && !ipc_.isEmpty() && command(QStringLiteral("nop"))) ||
                   sway_->state() == QProcess::NotRunning;
        }) &&
        sway_->state() == QProcess::Running;
    if (!up) {
        // A log that cannot be opened reads as empty, leaving only the prefix as the reason.
        QFile log(QDir(runtime_.path()).filePath(QStringLiteral("sway.log")));
        log.open(QIODevice::ReadOnly);
        why_ = QStringLiteral("sway did not start: %1").arg(QString::fromLocal8Bit(log.readAll()));
        return false;
    }
    return true;
}

// Runs swaymsg against ipc_ only, so it never reaches another sway. Success requires exit within
// 10 seconds, a normal exit and exit code 0. A crash or a timeout counts as failure.
bool SwaySession::command(const QString& command) {
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-s"), ipc_, command});
    return swaymsg.waitForFinished(10000) && swaymsg.exitStatus() == QProcess::NormalExit &&
           swaymsg.exitCode() == 0;
}

}  // namespace tx::test
