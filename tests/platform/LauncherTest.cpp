#include "platform/Launcher.h"

#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

using tx::platform::Launcher;

namespace {

// A field of /proc/PID/status ("SigBlk", "SigIgn", "State"), empty when the
// process is gone.
std::string statusField(qint64 pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            const auto value = line.find_first_not_of(" \t", name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

bool endedWithin(qint64 pid, std::chrono::seconds limit) {
    return tx::test::pumpUntil(
        [&] {
            const std::string state = statusField(pid, "State");
            return state.empty() || state[0] == 'Z';  // gone, or a zombie waiting for its adopter
        },
        limit);
}

// Blocks SIGTERM and ignores SIGHUP in this thread (the one that forks) for
// the life of the object, as the service does.
class HostileSignalState {
public:
    HostileSignalState() {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, &savedMask_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGHUP, &ignore, &savedHup_);
    }
    ~HostileSignalState() {
        sigaction(SIGHUP, &savedHup_, nullptr);
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    }

private:
    sigset_t savedMask_{};
    struct sigaction savedHup_ {};
};

}  // namespace

TEST(Launcher, ProgramStartsWithDefaultSignalsAndEndsOnSigterm) {
    qint64 pid = 0;
    {
        HostileSignalState starter;
        ASSERT_TRUE(Launcher::start(QStringLiteral("sleep"), {QStringLiteral("30")}, &pid));
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(statusField(pid, "SigBlk"), "0000000000000000");
    EXPECT_EQ(statusField(pid, "SigIgn"), "0000000000000000");
    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    EXPECT_TRUE(endedWithin(pid, std::chrono::seconds(10))) << "SIGTERM must end the program";
}

TEST(Launcher, FailuresAreReported) {
    EXPECT_FALSE(Launcher::start(QStringLiteral("/nonexistent/program")));
    EXPECT_FALSE(Launcher::start(QStringLiteral("no-such-program-on-path-tx90r4")));
    EXPECT_FALSE(Launcher::start(QStringLiteral("/dev/null")));  // not executable
}
