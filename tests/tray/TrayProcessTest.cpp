// The companion as a process on the offscreen platform, where no
// notification area exists: single instance, closing, and the icon's
// commands driven through its window, against a stand-in configuration window.
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"
#include "tray/TrayMessages.h"

#include "CaseName.h"
#include "TrayFixture.h"

#include <QFile>
#include <QProcess>

using namespace tx;
using namespace tx::tray;
using platform::WindowLink;
using test::ProgramRunner;
using test::pumpUntil;
using namespace std::chrono_literals;

namespace {

// The window titles of the companion and of the configuration window, by which WindowLink finds
// each process and posts to it.
const QString kTray = QString::fromLatin1(msg::kTrayTitle);
const QString kConfig = QString::fromLatin1(msg::kConfigTitle);

QString logLine(uint32_t message, int64_t wParam = 0, int64_t lParam = 0) {
    return QStringLiteral("%1 %2 %3").arg(message).arg(wParam).arg(lParam);
}

class TrayProcessTest : public test::TrayFixture {
protected:
    // Posts kIconCallback to the companion with kIconId as wParam and the mouse message as lParam,
    // the form in which a click on the icon arrives.
    static void click(int64_t mouseMessage) {
        ASSERT_TRUE(WindowLink::post(kTray, kIconCallback, kIconId, mouseMessage));
    }
    // Returns once everything posted to the companion so far was handled.
    static void settle() { WindowLink::send(kTray, 0); }
};

}  // namespace

TEST_F(TrayProcessTest, SecondInstanceEndsAtOnceAndTheFirstRunsOn) {
    // A second lumet must see the first one running and end with status 0, leaving the first
    // process and its window in place.
    auto first = startTray();
    ProgramRunner second(programFolder() + "lumet");
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(WindowLink::find(kTray));
}

TEST_F(TrayProcessTest, WithoutADesktopSessionItEndsQuietly) {
    ProgramRunner lumet(programFolder() + "lumet");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With all three variables removed the process has no display to open; it must end with status
    // 0 and name the reason on stderr.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    lumet.process().setProcessEnvironment(env);
    ASSERT_TRUE(lumet.start());
    EXPECT_EQ(lumet.waitForExit(10s), 0) << "no crash, no abort";
    EXPECT_TRUE(lumet.readStderr().contains("no desktop session"));
}

TEST_F(TrayProcessTest, SaysOnceWhyNoIconShowsWhenNoNotificationAreaAppears) {
    ProgramRunner lumet(programFolder() + "lumet");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The shortened retry interval lets the whole retry schedule finish within the test.
    env.insert("TX90R4_TRAY_RETRY_MS", "5");  // the whole schedule in about 0.3 s
    lumet.process().setProcessEnvironment(env);
    ASSERT_TRUE(lumet.start());
    ASSERT_TRUE(lumet.waitForWindow(kTray));
    QByteArray log;
    // Reads stderr in 50 ms slices until the AppIndicator line shows. settle() then lets later
    // messages arrive, so a repeated complaint would be counted.
    EXPECT_TRUE(pumpUntil([&] {
        lumet.process().waitForReadyRead(50);
        log += lumet.readStderr();
        return log.contains("AppIndicator");
    }));
    settle();
    lumet.process().waitForReadyRead(50);
    log += lumet.readStderr();
    EXPECT_EQ(log.count("no notification area appeared"), 1) << log.toStdString();
    EXPECT_TRUE(lumet.running());
}

// One named way of ending the companion, used as the parameter of TrayClosingTest.
struct Closing {
    const char* name;
    std::function<void()> close;
    bool byCtl = false;  // needs the command-line client
};

QString ctlPath() {
    return test::binDir() + "/tx90r4ctl";
}

class TrayClosingTest : public TrayProcessTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(TrayClosingTest, RunsWithoutNotificationAreaUntilClosed) {
    // Cases that need tx90r4ctl are skipped, not failed, when it is absent from the bin folder.
    if (GetParam().byCtl && !QFile::exists(ctlPath())) {
        GTEST_SKIP() << "tx90r4ctl is not built";
    }
    auto tray = startTray();
    // settle() makes the companion finish handling its start-up before the check and the close.
    settle();
    EXPECT_TRUE(tray->running()) << "no tray on offscreen: the companion keeps running";
    GetParam().close();
    EXPECT_EQ(tray->waitForExit(), 0);
    EXPECT_FALSE(WindowLink::find(kTray));
    // Each way of closing must also remove the window's socket under the runtime folder.
    EXPECT_FALSE(QFile::exists(folders_.runtimeHome() + "/tx90r4/" + kTray))
        << "the window's socket is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Closings, TrayClosingTest,
    ::testing::Values(
        Closing{"WmClose", [] { WindowLink::post(kTray, platform::WM_CLOSE); }},
        Closing{"WmCloseThenWmQuit",
                [] {
                    // Posted back to back: a quit that arrives after a close must still end with
                    // status 0.
                    WindowLink::post(kTray, platform::WM_CLOSE);
                    WindowLink::post(kTray, platform::WM_QUIT);
                }},
        Closing{"WmQuit", [] { WindowLink::post(kTray, platform::WM_QUIT); }},
        Closing{"CloseCommand", [] { WindowLink::post(kTray, WM_COMMAND, kCommandCloseTray); }},
        Closing{"Tx90r4ctl",
                [] {
                    EXPECT_EQ(QProcess::execute(ctlPath(), {"post", kTray, "0x10"}), 0);
                },
                true}),
    tx::test::CaseName());

// The click asks the window to close when in view and come back otherwise
// (the stand-in is always in view); a missing window is started.
TEST_F(TrayProcessTest, LeftClickClosesAnOpenConfigurationWindowAndStartsAMissingOne) {
    auto tray = startTray();
    auto config = startConfigWindow();

    click(WM_LBUTTONDOWN);
    EXPECT_EQ(config->waitForExit(), 0);
    const QString toggle = logLine(msg::kBringToFront, msg::kOrCloseWhenShown);
    EXPECT_EQ(standInLog(), (QStringList{"started", toggle}));

    click(WM_LBUTTONDOWN);
    EXPECT_TRUE(waitForLogLine("started", 2)) << "TX90R4 from the companion's folder";
    EXPECT_TRUE(pumpUntil([] { return WindowLink::find(kConfig); }));

    click(WM_LBUTTONDOWN);
    EXPECT_TRUE(waitForLogLine(toggle, 2));
    EXPECT_TRUE(pumpUntil([] { return !WindowLink::find(kConfig); }));
    EXPECT_TRUE(tray->running());
}

TEST_F(TrayProcessTest, OpeningBringsAnOpenWindowForwardInsteadOfStartingAnother) {
    auto tray = startTray();
    auto config = startConfigWindow();
    click(WM_LBUTTONDBLCLK);
    ASSERT_TRUE(WindowLink::post(kTray, WM_COMMAND, kCommandOpenConfig));
    EXPECT_TRUE(waitForLogLine(logLine(msg::kBringToFront), 2));
    settle();
    EXPECT_EQ(standInLog().count("started"), 1);
    EXPECT_TRUE(config->running());
}

TEST_F(TrayProcessTest, DoubleClickStartsAMissingWindow) {
    auto tray = startTray();
    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(waitForLogLine("started"));
    EXPECT_TRUE(pumpUntil([] { return WindowLink::find(kConfig); }));
}

TEST_F(TrayProcessTest, OddMessagesAndAMissingProgramChangeNothing) {
    ASSERT_TRUE(QFile::remove(programFolder() + "TX90R4"));
    auto tray = startTray();
    click(WM_LBUTTONDOWN);  // nothing to start
    WindowLink::post(kTray, WM_COMMAND, kCommandOpenConfig);
    click(WM_RBUTTONDOWN);  // a menu where no screen shows it
    click(0x0200);          // mouse move
    click(-1);
    // A command id with bits set above the low 16.
    WindowLink::post(kTray, WM_COMMAND, 0x10000 | 6002);
    // A message one past the icon callback, which the companion must ignore.
    WindowLink::post(kTray, kIconCallback + 1, 1, 2);
    settle();
    EXPECT_TRUE(tray->running());
    EXPECT_TRUE(WindowLink::find(kTray));
    EXPECT_TRUE(standInLog().isEmpty());
}
