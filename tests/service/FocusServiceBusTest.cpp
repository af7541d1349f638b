// The real service in a GNOME Wayland session of stand-ins on a private
// bus: a shell whose extension is off, and a notification server. The
// service says once, in its log and in a notice, how to enable the
// extension; the extension's calls, once it runs, switch profiles.
#include "../host/StandInNotifications.h"
#include "ProgramRunner.h"
#include "StandInShell.h"
#include "TestFolders.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "service/host/BusFocusWatcher.h"

#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tx::test {
namespace {

TEST(FocusServiceBus, GnomeWithoutTheExtensionIsToldOnceAndItsCallsSwitchProfiles) {
    TestFolders folders;
    const QString userFile = folders.configHome() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    common::ProfileFile(userFile).WriteInt("Setting", "TrayEnabled", 0);
    ASSERT_TRUE(common::ProfileLinks::write(userFile, 2, "TxGame"));

    StandInNotifications notices;
    ASSERT_TRUE(notices.publish());
    StandInShell shell(QStringLiteral("org.gnome.Shell"));
    shell.extensionInfo = {{"state", 2.0}};
    ASSERT_TRUE(shell.publish());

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
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    env.insert("WAYLAND_DISPLAY", folders.scratch() + "/no-compositor");
    env.remove("DISPLAY");
    service.process().setProcessEnvironment(env);
    ASSERT_TRUE(service.start());
    const QString busName = QLatin1String(service::BusFocusWatcher::kBusName);
    ASSERT_TRUE(pumpUntil([&] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(busName).value();
    }));
    ASSERT_TRUE(pumpUntil([&] { return !notices.notices.empty(); }));
    EXPECT_TRUE(notices.notices[0].summary.contains("gnome-extensions enable"))
        << notices.notices[0].summary.toStdString();

    // The user enables the extension; it reports the focus.
    const auto fileProfile = [&] {
        return common::ProfileFile(userFile).GetInt("Setting", "Profile", -1);
    };
    ASSERT_TRUE(pumpUntil([&] { return fileProfile() == 0; }));
    EXPECT_EQ(shell.report({"TxGame", "txgame", "", 0}), "");
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 2; }));
    EXPECT_EQ(shell.report({"Editor", "editor", "", 0}), "");
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 0; }));

    service.terminate();
    EXPECT_EQ(service.waitForExit(), 0);
    int advice = 0;
    for (const auto& notice : notices.notices) {
        advice += notice.summary.contains("gnome-extensions enable") ? 1 : 0;
    }
    EXPECT_EQ(advice, 1);
    EXPECT_EQ(QString::fromLocal8Bit(service.readStderr()).count("gnome-extensions enable"), 1);
}

}  // namespace
}  // namespace tx::test
