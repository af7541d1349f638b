// The real KWin (kwin_wayland --virtual) on the test's private session bus,
// with our KWin script installed where KWin looks for scripts, two Wayland
// windows of different application ids and the real service on the virtual
// mouse: the focus switches the profile in Mouse.ini and in the mouse.
//
// KWin's executable carries a file capability (cap_sys_resource) that a
// container's bounding set may lack, and then it cannot be started at all;
// a copy of it has none and runs the same.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <memory>

namespace tx::test {
namespace {

using namespace std::chrono_literals;

// A copy of a folder's files.
bool copyTree(const QString& from, const QString& to) {
    // Walks files only, recursively. Each target is the source path with the `from` prefix
    // replaced by `to`, so from/contents/x.js becomes to/contents/x.js; folders are made as
    // needed.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        // Stops at the first folder or copy that fails; `QFile::copy` also fails when the target
        // already exists.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) {
            return false;
        }
    }
    return true;
}

// The mouse's profile byte as the virtual mouse holds it, or -1.
int profileByte() {
    // Runs the virtual mouse's dump. Each output line is taken as a hex offset and a run of hex
    // bytes.
    QProcess dump;
    dump.start(binDir() + "/tx90r4-vmouse", {"dump"});
    // Returns -1 if the dump does not finish within 20 s or exits with an error.
    if (!dump.waitForFinished(20000) || dump.exitCode() != 0) {
        return -1;
    }
    for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // An empty line, such as the one after the final newline, gives offset 0 and no bytes, so
        // the range check below skips it.
        const int at = parts[0].toInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(parts.value(1));
        // Finds the line whose range covers `kProfile`; for example, a line at offset 0x40 with
        // three bytes covers 0x40 to 0x42.
        if (at <= service::address::kProfile && service::address::kProfile < at + bytes.size()) {
            return int(uint8_t(bytes[service::address::kProfile - at]));
        }
    }
    return -1;
}

// Asks KWin's scripting interface whether the script id is loaded. An invalid reply, such as
// before KWin is on the bus, counts as not loaded, so the function can be polled.
bool scriptLoaded() {
    QDBusMessage call = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                       "org.kde.kwin.Scripting", "isScriptLoaded");
    const QDBusReply<bool> reply =
        QDBusConnection::sessionBus().call(call << QStringLiteral("tx90r4focus"));
    return reply.isValid() && reply.value();
}

TEST(FocusKWin, TheRealKWinWithOurScriptSwitchesProfilesByApplicationId) {
    TestFolders folders;
    const QString scratch = folders.scratch();
    const QString userFile = folders.configHome() + "/TX90R4/GamingMouse/Mouse.ini";
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    // Turns the tray off and links profile 2 to the game's application id.
    common::ProfileFile(userFile).WriteInt("Setting", "TrayEnabled", 0);
    ASSERT_TRUE(common::ProfileLinks::write(userFile, 2, "org.example.TxGame"));

    const QString kwin = QStringLiteral("/usr/bin/kwin_wayland");
    ASSERT_TRUE(QFileInfo::exists(kwin)) << "kwin-wayland is not installed (scripts/setup)";
    ASSERT_TRUE(QFile::copy(kwin, scratch + "/kwin_wayland"));
    // The copy is read-only and executable for the owner alone.
    QFile::setPermissions(scratch + "/kwin_wayland", QFile::ReadOwner | QFile::ExeOwner);
    // Installs the script under scratch/share, which becomes XDG_DATA_HOME below, so KWin finds it
    // among the user's scripts.
    ASSERT_TRUE(copyTree(QStringLiteral(TX90R4_SOURCE_DIR "/data/kwin/tx90r4focus"),
                         scratch + "/share/kwin/scripts/tx90r4focus"));

    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    // Children started with this environment see the Wayland socket set below instead of an
    // inherited X display or a forced Qt platform.
    session.remove("DISPLAY");
    session.remove("QT_QPA_PLATFORM");
    session.insert("XDG_DATA_HOME", scratch + "/share");
    session.insert("XDG_SESSION_TYPE", "wayland");
    session.insert("XDG_CURRENT_DESKTOP", "KDE");
    // Matches the `--socket` argument, so the service and the windows connect to this KWin.
    session.insert("WAYLAND_DISPLAY", "wayland-tx");
    session.insert("KWIN_COMPOSE", "Q");  // QPainter: no GL needed
    ProgramRunner shell(scratch + "/kwin_wayland",
                        {"--virtual", "--no-lockscreen", "--socket", "wayland-tx", "--width", "800",
                         "--height", "600"});
    shell.process().setProcessEnvironment(session);
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(pumpUntil([] { return scriptLoaded(); }, 30s))
        << "KWin did not load the installed script";

    const QString memory = scratch + "/vmouse.bin";
    ProgramRunner mouse(binDir() + "/tx90r4-vmouse", {"--memory", memory});
    ASSERT_TRUE(mouse.start());
    // The service starts only after the virtual mouse answers a dump.
    ASSERT_TRUE(pumpUntil([] { return profileByte() >= 0; }));
    ProgramRunner service(binDir() + "/calvane", {"--hid", "virtual"});
    // The service gets the same session environment as KWin and the windows.
    service.process().setProcessEnvironment(session);
    ASSERT_TRUE(service.start());
    const auto fileProfile = [&] {
        return common::ProfileFile(userFile).GetInt("Setting", "Profile", -1);
    };
    // With no linked window focused yet, both the file and the mouse must show profile 0.
    ASSERT_TRUE(pumpUntil([&] { return fileProfile() == 0 && profileByte() == 0; }, 20s));
    // Waits for the service's focus name, so the script's calls have somewhere to land.
    ASSERT_TRUE(pumpUntil(
        [] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered("org.example.tx90r4.Focus")
                .value();
        },
        20s));

    // Each window receives its application id as its only argument. Its first output is taken as
    // the sign that it drew, and the returned runner keeps it open while held.
    const auto window = [&](const char* appId) {
        auto runner = std::make_unique<ProgramRunner>(testBinDir() + "/tx_test_wayland_window",
                                                      QStringList{QString::fromUtf8(appId)});
        runner->process().setProcessEnvironment(session);
        EXPECT_TRUE(runner->start());
        EXPECT_TRUE(runner->process().waitForReadyRead(20000)) << appId << " drew no window";
        return runner;
    };
    const auto game = window("org.example.TxGame");
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 2 && profileByte() == 2; }, 20s))
        << "the game's focus";
    // The game window stays open; the editor's newer window takes the focus, and its unlinked id
    // returns both the file and the mouse to profile 0.
    const auto editor = window("org.example.TxEditor");
    EXPECT_TRUE(pumpUntil([&] { return fileProfile() == 0 && profileByte() == 0; }, 20s))
        << "back to the user's own profile";
}

}  // namespace
}  // namespace tx::test
