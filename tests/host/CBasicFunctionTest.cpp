// The chords against the recording injector on a manual clock, and the lock
// command against stand-ins on PATH (nothing is ever locked).
#include "ManualClock.h"
#include "ProgramRunner.h"
#include "RecordingKeyInjector.h"
#include "TestFolders.h"
#include "service/host/CBasicFunction.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileDevice>
#include <QTextStream>
#include <chrono>
#include <set>

using namespace std::chrono_literals;
using tx::platform::DeadlineClock;
using tx::service::CBasicFunction;
using tx::service::RecordingKeyInjector;
using tx::test::ManualClock;

namespace {

// One chord per row: the action code, the modifier held around the key, and the key itself.
struct ChordRow {
    uint8_t code;
    uint8_t modifier;
    uint8_t key;
};

// Every chord code and its keys, written out independently of the code under
// test.
constexpr ChordRow kChords[] = {
    {0x40, 0x11, 'X'},  {0x41, 0x11, 'C'}, {0x42, 0x11, 'V'}, {0x43, 0x11, 'Z'}, {0x44, 0x11, 'A'},
    {0x45, 0x11, 'F'},  {0x46, 0x11, 'N'}, {0x47, 0x11, 'P'}, {0x48, 0x11, 'S'}, {0x50, 0xA4, 0x09},
    {0x51, 0xA4, 0x73}, {0x53, 0x5B, 'E'}, {0x54, 0x5B, 'R'}, {0x55, 0x5B, 'D'},
};
// The one action code with no chord: it starts a lock program instead of sending keys, so it is
// kept out of kChords and added back wherever all acting codes are needed.
constexpr uint8_t kLockCode = 0x52;

// Every test here runs with PATH holding only stand-ins, so that a lock
// action can never reach the real loginctl.
class HostActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldPath_ = qgetenv("PATH");
        qputenv("PATH", folders_.scratch().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", oldPath_); }

    QString marker(const QString& name) const { return folders_.scratch() + "/" + name + ".ran"; }

    // A program on PATH that writes its arguments into <name>.ran and ends
    // with status.
    void addStandIn(const QString& name, int status = 0) {
        QFile file(folders_.scratch() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // printf '%s\n' "$*" joins all arguments with spaces and adds a newline, so being run with
        // lock-session leaves exactly "lock-session\n".
        QTextStream(&file) << "#!/bin/sh\nprintf '%s\\n' \"$*\" > '" << marker(name) << "'\nexit "
                           << status << "\n";
        // Owner execute permission lets the shell run the file through its #! line when it is
        // found on PATH.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }

    // An absent file gives an empty array, which the waits below read as not yet run.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    tx::test::TestFolders folders_;
    QByteArray oldPath_;
    ManualClock clock_;
    // Built on clock_, so every recorded event time and every pause comes from the manual clock.
    RecordingKeyInjector keys_{clock_};
};

TEST_F(HostActionTest, EveryChordSendsItsFourEventsFiftyMillisecondsApart) {
    for (const ChordRow& row : kChords) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(row.code));
        keys_.clear();
        // Each row starts one second on, so its events cannot share times with the previous row's.
        clock_.advance(1s);
        const DeadlineClock::TimePoint start = clock_.now();

        EXPECT_TRUE(CBasicFunction(keys_, clock_).perform(row.code));

        // Modifier, key, key, modifier, one every 50 ms from the first, with the flags each event
        // must carry.
        const struct {
            uint8_t key;
            uint32_t flags;
            std::chrono::milliseconds at;
        } expected[] = {{row.modifier, 1, 0ms},
                        {row.key, 1, 50ms},
                        {row.key, 3, 100ms},
                        {row.modifier, 3, 150ms}};
        ASSERT_EQ(keys_.events().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const auto& event = keys_.events()[i];
            EXPECT_EQ(event.virtualKey, expected[i].key) << "event " << i;
            EXPECT_EQ(event.flags, expected[i].flags) << "event " << i;
            EXPECT_EQ(event.scanCode, 0) << "event " << i;
            EXPECT_EQ(event.extraInfo, 0u) << "event " << i;
            EXPECT_EQ(event.time - start, expected[i].at) << "event " << i;
        }
        // No pause after the last release: the action returns at once.
        EXPECT_EQ(clock_.now() - start, 150ms);
    }
}

// A clock that wakes each sleeper late: later events must not drift by the
// sum of the delays, only by the last one.
class LateClock : public DeadlineClock {
public:
    TimePoint now() override { return now_; }
    // Wakes 7 ms after the deadline and never earlier than the current time, so every sleep is
    // late by the same amount.
    void sleepUntil(TimePoint deadline) override { now_ = std::max(now_, deadline) + 7ms; }

private:
    TimePoint now_{};
};

TEST_F(HostActionTest, PausesAreDeadlinesSoLateWakeUpsDoNotAccumulate) {
    LateClock clock;
    RecordingKeyInjector keys(clock);
    CBasicFunction(keys, clock).selectAll();
    ASSERT_EQ(keys.events().size(), 4u);
    const auto start = keys.events()[0].time;
    // With deadlines counted from the first event, the sleeps wake at 50+7=57, max(57,100)+7=107
    // and 157; pauses measured from each wake-up would give 57, 114 and 171 instead.
    EXPECT_EQ(keys.events()[1].time - start, 57ms);
    EXPECT_EQ(keys.events()[2].time - start, 107ms);
    EXPECT_EQ(keys.events()[3].time - start, 157ms);
}

TEST_F(HostActionTest, CodesOutsideTheTableDoNothing) {
    addStandIn("loginctl");
    // Every code that acts: the lock code and each chord row's code.
    std::set<uint8_t> actions{kLockCode};
    for (const ChordRow& row : kChords) {
        actions.insert(row.code);
    }
    // An int counter, so the loop ends after 255 instead of wrapping as a uint8_t would.
    for (int code = 0; code < 256; ++code) {
        if (actions.count(code)) {
            continue;
        }
        EXPECT_FALSE(CBasicFunction(keys_, clock_).perform(code)) << code;
    }
    EXPECT_TRUE(keys_.events().empty());
    // No time passed, so no pause was taken, and the missing marker shows the lock program was
    // never started.
    EXPECT_EQ(clock_.elapsed(), 0ms);
    EXPECT_FALSE(QFile::exists(marker("loginctl")));
}

TEST_F(HostActionTest, LockStartsLoginctlAndSendsNoKeys) {
    addStandIn("loginctl");
    addStandIn("xdg-screensaver");

    EXPECT_TRUE(CBasicFunction(keys_, clock_).perform(kLockCode));

    EXPECT_TRUE(keys_.events().empty());
    EXPECT_EQ(clock_.elapsed(), 0ms);
    ASSERT_TRUE(tx::test::pumpUntil([&] { return !contents(marker("loginctl")).isEmpty(); }));
    EXPECT_EQ(contents(marker("loginctl")), "lock-session\n");
    // loginctl succeeded, so the fallback was never started.
    EXPECT_FALSE(QFile::exists(marker("xdg-screensaver")));
}

TEST_F(HostActionTest, LockFallsBackToXdgScreensaverWithoutLoginctl) {
    addStandIn("xdg-screensaver");

    CBasicFunction(keys_, clock_).lockPc();

    ASSERT_TRUE(
        tx::test::pumpUntil([&] { return !contents(marker("xdg-screensaver")).isEmpty(); }));
    EXPECT_EQ(contents(marker("xdg-screensaver")), "lock\n");
    EXPECT_TRUE(keys_.events().empty());
}

TEST_F(HostActionTest, LockFallsBackToXdgScreensaverWhenLoginctlFails) {
    // Exit status 1 makes the loginctl attempt fail, which must lead on to xdg-screensaver.
    addStandIn("loginctl", 1);  // as loginctl ends without a session
    addStandIn("xdg-screensaver");

    CBasicFunction(keys_, clock_).lockPc();

    ASSERT_TRUE(
        tx::test::pumpUntil([&] { return !contents(marker("xdg-screensaver")).isEmpty(); }));
    // loginctl was still tried with lock-session before xdg-screensaver ran.
    EXPECT_EQ(contents(marker("loginctl")), "lock-session\n");
    EXPECT_EQ(contents(marker("xdg-screensaver")), "lock\n");
}

}  // namespace
