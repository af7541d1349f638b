/*
 * Starts the suite's programs as child processes with the test's environment, waits on them by
 * serving this thread's events, and ends them when the runner goes away. The constructor fixes the
 * program, arguments and environment. start() launches the program and waits up to 10 s for it to
 * come up. waitForWindow and waitForExit then poll or block on the running process, and the
 * destructor kills it if it is still running. binDir and testBinDir give the folders from which
 * callers take the program paths.
 */
#include "ProgramRunner.h"

#include "platform/WindowLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace tx::test {

// An unset or empty TX90R4_BIN_DIR falls back to ../bin relative to the folder of the running test
// executable.
QString binDir() {
    const QString dir = qEnvironmentVariable("TX90R4_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

QString testBinDir() {
    // /proc/self/exe names this executable, and canonicalPath resolves links, so this is the real
    // folder of the running test binary.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool pumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    // The timeout is narrowed to the int of milliseconds that qWaitFor takes; the result says
    // whether cond held before the timeout.
    return QTest::qWaitFor(cond, static_cast<int>(timeout.count()));
}

ProgramRunner::ProgramRunner(const QString& program, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
    process_->setProgram(program);
    process_->setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("XDG_STATE_HOME"))) {
        // A program started outside TestFolders still keeps its state (the
        // virtual mouse's memory) away from the user's: in a folder of this
        // test process.
        static const QTemporaryDir state(QStringLiteral("/tmp/tx-st-XXXXXX"));
        // Being static, one folder serves every runner of this process; it is made on first need
        // and removed when the process exits.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    }
    process_->setProcessEnvironment(environment);
}

ProgramRunner::~ProgramRunner() {
    if (running()) {
        process_->kill();
        // Waits up to 5 s so the killed child is reaped before the QProcess is destroyed.
        process_->waitForFinished(5000);
    }
}

bool ProgramRunner::start() {
    process_->start();
    return process_->waitForStarted(10000);
}

bool ProgramRunner::waitForWindow(const QString& title, std::chrono::milliseconds timeout) {
    // The predicate also ends the wait when the program has exited, so a crash doesn't use up the
    // whole timeout; the second find then decides, and an exited program gives false.
    return pumpUntil([&] { return platform::WindowLink::find(title) || !running(); }, timeout) &&
           platform::WindowLink::find(title);
}

int ProgramRunner::waitForExit(std::chrono::milliseconds timeout) {
    // An already ended process skips the wait and reports the status it recorded.
    if (running() && !process_->waitForFinished(static_cast<int>(timeout.count()))) {
        return -1;
    }
    // A crash, including death by kill(), gives -1 just as a timeout does.
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void ProgramRunner::kill() {
    if (running()) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void ProgramRunner::terminate() {
    if (running()) {
        // Only sends the request to end and does not wait; callers follow it with waitForExit to
        // learn the outcome.
        process_->terminate();
    }
}

bool ProgramRunner::running() const {
    return process_->state() != QProcess::NotRunning;
}

qint64 ProgramRunner::pid() const {
    return process_->processId();
}

// Returns only what arrived since the last read, because reading drains QProcess's buffer.
QByteArray ProgramRunner::readStdout() {
    return process_->readAllStandardOutput();
}

QByteArray ProgramRunner::readStderr() {
    return process_->readAllStandardError();
}

}  // namespace tx::test
