// Under a headless sway of the test's own: windows of two made-up programs,
// the focus moved between them with swaymsg as a user's key binding does.
// The watcher reports each new activated window once, by application id.
#include "ProgramRunner.h"
#include "SwaySession.h"
#include "TestFolders.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "service/host/WlrFocusWatcher.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <vector>

namespace tx::test {
namespace {

using common::FocusedProgram;
using namespace std::chrono_literals;

FocusedProgram app(const char* id) {
    FocusedProgram program;
    program.appId = QString::fromUtf8(id);
    return program;
}

class FocusWlroots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sway_.start()) {
            GTEST_SKIP() << "no headless sway here: " << sway_.why().toStdString();
        }
    }

    // A window of a program with this application id, once it is on screen.
    std::unique_ptr<ProgramRunner> window(const char* appId) {
        auto runner = std::make_unique<ProgramRunner>(testBinDir() + "/tx_test_wayland_window",
                                                      QStringList{QString::fromUtf8(appId)});
        runner->process().setProcessEnvironment([&] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("WAYLAND_DISPLAY", sway_.socketPath());
            return env;
        }());
        EXPECT_TRUE(runner->start());
        EXPECT_TRUE(runner->process().waitForReadyRead(20000)) << appId << " drew no window";
        return runner;
    }

    bool focus(const char* appId) {
        return sway_.command(QStringLiteral("[app_id=\"%1\"] focus").arg(appId));
    }

    SwaySession sway_;
};

TEST_F(FocusWlroots, ReportsEachActivatedWindowOnceByItsApplicationId) {
    auto watcher = service::WlrFocusWatcher::open(sway_.socketPath().toLocal8Bit().constData());
    ASSERT_TRUE(watcher) << "sway offers its toplevel list";
    std::vector<FocusedProgram> seen;
    ASSERT_TRUE(watcher->start([&](const FocusedProgram& p) { seen.push_back(p); }));
    ASSERT_EQ(seen.size(), 1u) << "the focus at the start";
    EXPECT_EQ(seen[0], FocusedProgram{}) << "no window yet";

    // A new window takes the focus.
    auto gimp = window("org.gimp.GIMP");
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == app("org.gimp.GIMP"); }, 20s));
    auto game = window("tx-game");
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == app("tx-game"); }, 20s));

    // Switching between two windows is one report each, with no moment of
    // "no program" between them.
    for (const char* target : {"org.gimp.GIMP", "tx-game", "org.gimp.GIMP"}) {
        const size_t before = seen.size();
        ASSERT_TRUE(focus(target));
        ASSERT_TRUE(pumpUntil([&] { return seen.size() > before; }, 20s)) << target;
        QTest::qWait(100);  // time for a wrong report to show
        ASSERT_EQ(seen.size(), before + 1) << target;
        EXPECT_EQ(seen.back(), app(target));
    }

    // Focusing the window that has the focus says nothing.
    const size_t settled = seen.size();
    ASSERT_TRUE(focus("org.gimp.GIMP"));
    QTest::qWait(200);  // time for a wrong report to show
    EXPECT_EQ(seen.size(), settled);

    // The focused window closes: the focus goes to the other one; the last
    // one closes: no program.
    gimp->kill();
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == app("tx-game"); }, 20s));
    game->kill();
    ASSERT_TRUE(pumpUntil([&] { return seen.back() == FocusedProgram{}; }, 20s));
}

// The real service in this sway session picks the toplevel list and
// follows it: profile 3 linked to an application id.
TEST_F(FocusWlroots, ServiceInASwaySessionFollowsTheApplicationId) {
    TestFolders folders;
    const QString userFile = folders.configHome() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    common::ProfileFile(userFile).WriteInt("Setting", "TrayEnabled", 0);
    ASSERT_TRUE(common::ProfileLinks::write(userFile, 2, "tx-game"));
    const auto fileProfile = [&] {
        return common::ProfileFile(userFile).GetInt("Setting", "Profile", -1);
    };
    auto editor = window("tx-editor");

    // The switches wait for a mouse: the virtual one.
    ProgramRunner mouse(binDir() + "/tx90r4-vmouse",
                        {"--memory", folders.scratch() + "/vmouse.bin"});
    ASSERT_TRUE(mouse.start());
    ASSERT_TRUE(pumpUntil([] {
        QProcess dump;
        dump.start(binDir() + "/tx90r4-vmouse", {"dump"});
        return dump.waitForFinished(20000) && dump.exitCode() == 0;
    }));
    ProgramRunner service(binDir() + "/calvane", {"--hid", "virtual"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_SESSION_TYPE", "wayland");
    env.insert("XDG_CURRENT_DESKTOP", "sway");
    env.insert("WAYLAND_DISPLAY", sway_.socketPath());
    env.remove("DISPLAY");
    service.process().setProcessEnvironment(env);
    ASSERT_TRUE(service.start());
    ASSERT_TRUE(service.waitForWindow("TX90R4calvane"));
    ASSERT_TRUE(pumpUntil([&] { return fileProfile() == 0; }));

    auto game = window("tx-game");
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 2; }));
    ASSERT_TRUE(focus("tx-editor"));
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 0; }));

    // It ends cleanly with its Wayland connection open.
    service.terminate();
    EXPECT_EQ(service.waitForExit(), 0);
}

TEST(FocusWlrootsOffer, NoCompositorOrNoToplevelListIsNoWatcher) {
    EXPECT_FALSE(service::WlrFocusWatcher::open("/nonexistent/wayland-tx90r4"));
}

}  // namespace
}  // namespace tx::test
