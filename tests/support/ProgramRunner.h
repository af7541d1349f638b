#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace tx::test {

// Folder of the suite's programs (build/bin), from TX90R4_BIN_DIR.
QString binDir();
// Folder of the test executables (helpers built beside the tests).
QString testBinDir();

// QTest::qWaitFor with room for slow (sanitizer) builds: serves this
// thread's events (posted messages, endpoints, bus objects, QProcess) until
// cond holds or the timeout passes. For waits on other processes and on this
// process's event loop, never for the programs' own pauses, which run on
// injected clocks.
bool pumpUntil(const std::function<bool()>& cond,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A program started by a test with the test's environment (a private
// XDG_STATE_HOME when the test has none); killed (SIGKILL)
// when the object goes away unless it already ended.
class ProgramRunner {
public:
    ProgramRunner(const QString& program, const QStringList& arguments = {});
    ~ProgramRunner();

    bool start();
    // Waits until a window with that title answers.
    bool waitForWindow(const QString& title,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Waits for the process to end; its exit code, or -1 on timeout/crash.
    int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void kill();
    void terminate();
    bool running() const;
    qint64 pid() const;
    QByteArray readStdout();
    QByteArray readStderr();
    QProcess& process() { return *process_; }

private:
    std::unique_ptr<QProcess> process_;
};

}  // namespace tx::test
