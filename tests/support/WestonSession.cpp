/*
 * Runs a private headless Weston compositor for one test program and points this process at it.
 * start() checks that weston is installed and that its temporary runtime folder can be made
 * owner-only. It then launches weston there, writing its output to weston.log, and waits until the
 * socket accepts a connection. Only then does it export XDG_RUNTIME_DIR, WAYLAND_DISPLAY and
 * QT_QPA_PLATFORM. The destructor asks weston to end and kills it after 5 s. A file-wide flag,
 * written by setWestonRunning and read by westonRunning, records whether the compositor is up.
 */
#include "WestonSession.h"

#include "ProgramRunner.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QStandardPaths>
#include <cstring>

namespace tx::test {

namespace {

// Only setWestonRunning writes this; start() leaves it alone.
bool running_ = false;

// True once the compositor accepts connections. The socket file appears
// when it is bound, a moment before it listens, so its presence alone lets
// a client in too early ("Connection refused") on a loaded machine.
bool accepts(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    // The address was zero-filled, so copying at most sizeof(sun_path) - 1 bytes leaves the path
    // terminated; a longer path cannot be addressed and counts as not accepting.
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // Each probe uses a new socket, closed whether or not connect succeeds, so repeated polling
    // leaks no descriptors.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

bool westonRunning() {
    return running_;
}

void setWestonRunning(bool running) {
    running_ = running;
}

// The process id keeps the compositors of parallel test programs apart, e.g. wayland-tx90r4-4242.
WestonSession::WestonSession() : socket_(QStringLiteral("wayland-tx90r4-%1").arg(::getpid())) {}

WestonSession::~WestonSession() {
    // weston_ stays null unless start() got past its checks.
    if (weston_ && weston_->state() != QProcess::NotRunning) {
        weston_->terminate();
        if (!weston_->waitForFinished(5000)) {
            weston_->kill();
            weston_->waitForFinished(5000);
        }
    }
}

bool WestonSession::start(int width, int height) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (program.isEmpty()) {
        why_ = QStringLiteral("weston is not installed");
        return false;
    }
    // The folder is narrowed to owner-only access; if it could not be made, or chmod fails,
    // start() ends with a reason.
    if (!runtime_.isValid() || ::chmod(QFile::encodeName(runtime_.path()).constData(), 0700) != 0) {
        why_ = QStringLiteral("no private runtime folder");
        return false;
    }
    weston_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Removing both keeps the parent session's displays out of weston's environment.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    weston_->setProcessEnvironment(env);
    weston_->setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors go to one log in the runtime folder, which is kept when the start fails.
    weston_->setStandardOutputFile(QDir(runtime_.path()).filePath(QStringLiteral("weston.log")));
    weston_->start(
        program,
        {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket_,
         QStringLiteral("--width=%1").arg(width), QStringLiteral("--height=%1").arg(height),
         QStringLiteral("--no-config"), QStringLiteral("--idle-time=0")});
    const QString socketPath = QDir(runtime_.path()).filePath(socket_);
    // The wait ends early if weston exits, and the final state check turns that into failure; e.g.
    // weston quitting at once gives false without waiting out the 20 s default.
    const bool up = weston_->waitForStarted(10000) && pumpUntil([&] {
                        return accepts(socketPath) || weston_->state() == QProcess::NotRunning;
                    }) &&
                    weston_->state() == QProcess::Running;
    if (!up) {
        why_ = QStringLiteral("weston did not start (see its log in %1)").arg(runtime_.path());
        // Keeps the folder on disk so weston.log can be read after the test.
        runtime_.setAutoRemove(false);
        return false;
    }
    // Exported only after the compositor accepts connections, so a QApplication made afterwards
    // connects to it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    // A full path: tests change XDG_RUNTIME_DIR for the programs they start.
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(socketPath));
    qputenv("QT_QPA_PLATFORM", "wayland");
    return true;
}

}  // namespace tx::test
