// The real programs together, each test with private folders: the virtual
// mouse, the service on its virtual backend, and the command-line client.
#include "EndToEndFixture.h"
#include "TransferFixture.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"
#include "service/CVelmorhidDlg.h"
#include "service/link/VirtualLink.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <thread>

namespace tx::test {
namespace {

using common::MouseSettings;
using Message = RecordingWindow::Message;
using namespace std::chrono_literals;
namespace msg = tx::msg;

TEST_F(EndToEnd, ReadBackFillsTheFileAndSendAllFillsTheMouse) {
    auto mouse = startMouse();
    auto service = startService();
    ASSERT_TRUE(waitForReadBack());
    EXPECT_EQ(fileInt("Device"), 1);
    MouseSettings settings{};
    settings.reload(userFile());
    EXPECT_EQ(settings.ledMode, 3);
    EXPECT_EQ(settings.pollingRate, 2);
    EXPECT_EQ(settings.doubleClickSpeed, 12);
    EXPECT_EQ(settings.dpiStages[4].level, 10);
    EXPECT_EQ(settings.groups[4].buttons[7].code, 100);

    settings.profile = 2;
    settings.pollingRate = 5;
    settings.dpiStages[1].level = 9;
    settings.ledMode = 1;
    settings.ledColor = 0x123456;
    settings.doubleClickSpeed = 30;
    settings.wheelScrollLines = 3;
    settings.groups[2].buttons[3].code = 64;
    settings.save(userFile());
    const auto before = dump();

    const ProgramResult sent = runProgram("tx90r4ctl", {"send", "TX90R4calvane", "0x4FF"});
    ASSERT_EQ(sent.status, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out.trimmed(), "0");
    const auto after = dump();

    // The same upload into a copy of the memory, in this process.
    EXPECT_TRUE(uploadedInProcess(before, folders_.scratch() + "/") == after);

    EXPECT_EQ(after[0x2C], 2);
    EXPECT_EQ(after[0x32], 5);
    EXPECT_EQ(after[256 + 4 + 6 + 1], 37);  // stage 2 of profile 2 at level 9
    EXPECT_EQ(after[0x446], 8);             // mode 1 on
    EXPECT_EQ(after[0x2A], 30);
    EXPECT_EQ(after[0x20], 3);
    EXPECT_EQ(vmouse::VirtualMouse::hex(&after[432 + 66 + 12], 4), "8E01FF40");
}

TEST_F(EndToEnd, UploadCutOffByAnUnplugIsSentAgainAtTheNextPlug) {
    auto mouse = startMouse();
    auto service = startService();
    ASSERT_TRUE(waitForReadBack());

    EXPECT_EQ(vmouse({"drop-after", "0"}).status, 2);
    ASSERT_EQ(vmouse({"drop-after", "5"}).status, 0);
    const qsizetype exchangedBefore = logLines().size();
    std::thread upload([] { platform::WindowLink::send(msg::kServiceTitle, msg::kSendAll); });
    // The mouse leaves after the upload's fifth report, far from its last.
    EXPECT_EQ(mouse->waitForExit(20s), vmouse::MouseServer::kDroppedStatus);
    upload.join();
    const QStringList exchanged = logLines();
    ASSERT_EQ(exchanged.size(), exchangedBefore + 5);
    EXPECT_TRUE(
        exchanged[exchangedBefore].endsWith(" send vendor 02F50000000000000000000000000000"))
        << "the five are the upload's, which opens its write bracket first";
    EXPECT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    EXPECT_TRUE(service->running());
    EXPECT_TRUE(platform::WindowLink::find(msg::kServiceTitle));

    // The mouse holds part of the upload: the file stays the truth, and the
    // next open sends it whole instead of reading the mix back.
    EXPECT_FALSE(common::PendingChanges::stamp(userFile()).isEmpty());
    QFile::remove(logFile_);
    mouse = startMouse();
    ASSERT_TRUE(pumpUntil([&] { return common::PendingChanges::stamp(userFile()).isEmpty(); }));
    EXPECT_EQ(fileInt("Device"), 1);
    const QStringList again = logLines();
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(again.front().endsWith(" send vendor 02F50000000000000000000000000000"));
    // The open reads the mix and sends what the file holds: the mouse ends
    // as a whole upload leaves it.
    const auto now = dump();
    EXPECT_TRUE(now == uploadedInProcess(now, QFileInfo(userFile()).absolutePath() + "/Macro/"));
}

TEST_F(EndToEnd, SecondServiceLeavesAtOnceAndTouchesNothing) {
    auto first = startService();
    ASSERT_TRUE(first->waitForWindow(msg::kServiceTitle));
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") != -99; }));
    QFile file(userFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    auto second = startService();
    EXPECT_EQ(second->waitForExit(10s), 0);
    EXPECT_EQ(second->readStderr(), QByteArray());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(first->running());
}

TEST_F(EndToEnd, LockFileThatCannotBeOpenedEndsTheServiceWithAReason) {
    const QString runtime = folders_.runtimeHome() + "/tx90r4";
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString lock = runtime + "/" + msg::kServiceTitle + "_Mutex";
    ASSERT_TRUE(QFile::link(folders_.scratch() + "/elsewhere", lock));

    auto service = startService();
    EXPECT_EQ(service->waitForExit(10s), 1);
    const QString err = QString::fromUtf8(service->readStderr());
    EXPECT_TRUE(err.contains(lock)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(folders_.scratch() + "/elsewhere"));
}

TEST_F(EndToEnd, StopSignalClosesTheCompanionsFirst) {
    RecordingWindow tray(msg::kTrayTitle);
    auto service = startService();
    ASSERT_TRUE(service->waitForWindow(msg::kServiceTitle));
    service->terminate();
    EXPECT_TRUE(pumpUntil([&] { return !service->running(); }));
    EXPECT_EQ(service->waitForExit(5s), 0);
    EXPECT_EQ(tray.messages(), (std::vector<Message>{{platform::WM_CLOSE, 0, 0}}));
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{platform::WM_CLOSE, 0, 0}}));
}

// The virtual mouse's buttons and control commands, through the virtual link
// into a service window in this process.
TEST_F(EndToEnd, MouseButtonsReachTheServiceAndTheHostActions) {
    auto mouse = startMouse();
    service::VirtualLink link;
    RecordingHostActions host;
    service::CVelmorhidDlg::Environment env;
    env.link = &link;
    env.host = &host;
    env.programFolder = binDir() + "/";
    env.configHome = folders_.configHome();
    env.startTray = [] {};
    env.listen = false;
    service::CVelmorhidDlg window(env);
    ASSERT_EQ(window.create(), 0);
    ASSERT_TRUE(waitForReadBack());

    EXPECT_EQ(vmouse({"input", "00FF440000000000000000"}).status, 0);
    EXPECT_TRUE(pumpUntil([&] { return host.codes() == std::vector<int>{0x44}; }));

    EXPECT_EQ(vmouse({"press", "profile"}).status, 0);
    EXPECT_TRUE(pumpUntil([&] {
        return !config_.received.empty() &&
               config_.received.back() == Message{msg::kMouseChanged, 9, 1};
    }));
    EXPECT_EQ(dump()[0x2C], 1);
    EXPECT_EQ(vmouse({"press", "dpi"}).status, 0);
    EXPECT_TRUE(pumpUntil([&] {
        return config_.received.back() == Message{msg::kMouseChanged, 8, 2};
    }));

    // A host-action report for the profile: the service steps and writes it.
    config_.received.clear();
    EXPECT_EQ(vmouse({"input", "00FF17000000000000"}).status, 0);
    EXPECT_TRUE(pumpUntil([&] {
        return config_.received == std::vector<Message>{{msg::kMouseChanged, 9, 1}};
    }));
    EXPECT_TRUE(pumpUntil([&] { return dump()[0x2C] == 1; }));

    EXPECT_EQ(vmouse({"unplug"}).status, 0);
    EXPECT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    EXPECT_EQ(vmouse({"input", "08010300000000000000"}).status, 1);
    EXPECT_EQ(vmouse({"plug"}).status, 0);
    EXPECT_TRUE(waitForReadBack());
    EXPECT_EQ(window.devices().size(), 4u);
    window.destroy();
}

TEST_F(EndToEnd, VirtualMouseKeepsItsMemoryAndLogsEveryExchange) {
    {
        auto mouse = startMouse();
        EXPECT_EQ(vmouse({"press", "dpi"}).status, 0);
        mouse->terminate();
        EXPECT_EQ(mouse->waitForExit(5s), 0);
    }
    EXPECT_EQ(QFileInfo(memoryFile_).size(), 4096);
    auto mouse = startMouse();
    EXPECT_EQ(dump()[64 + 2], 2);  // stage 1 -> 2, kept across the restart

    auto service = startService();
    ASSERT_TRUE(waitForReadBack());
    QFile log(logFile_);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 100);
    const QRegularExpression format(
        "^\\d+\\.\\d{3} (send|read|write) (vendor|consumer) [0-9A-F]+$");
    for (const QString& line : lines) {
        EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.endsWith(" send vendor 02F50000000000000000000000000000");
    }));
}

// Started as a user starts it, without --memory: the memory lives in the
// user's state folder and is still there at the next start.
TEST_F(EndToEnd, VirtualMouseKeepsItsMemoryInTheStateFolderByDefault) {
    const QString kept = folders_.stateHome() + "/tx90r4/vmouse-memory.bin";
    const auto startPlain = [] {
        auto mouse = std::make_unique<ProgramRunner>(binDir() + "/tx90r4-vmouse");
        EXPECT_TRUE(mouse->start());
        EXPECT_TRUE(pumpUntil([] { return vmouse({"dump"}).status == 0; }));
        return mouse;
    };
    {
        auto mouse = startPlain();
        EXPECT_EQ(vmouse({"press", "dpi"}).status, 0);
        mouse->kill();  // pulled, not closed: what was written is already kept
    }
    EXPECT_EQ(QFileInfo(kept).size(), 4096);
    auto mouse = startPlain();
    EXPECT_EQ(dump()[64 + 2], 2);
}

TEST_F(EndToEnd, BackendOptionAndEnvironment) {
    const ProgramResult bad = runProgram("calvane", {"--hid", "usb"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.contains("usage: calvane")) << bad.err.toStdString();

    qputenv("TX90R4_HID", "virtual");
    ProgramRunner service(binDir() + "/calvane");
    qunsetenv("TX90R4_HID");
    ASSERT_TRUE(service.start());
    ASSERT_TRUE(service.waitForWindow(msg::kServiceTitle));
    service.terminate();
    EXPECT_EQ(service.waitForExit(5s), 0);
    EXPECT_TRUE(QString::fromUtf8(service.readStderr()).contains("HID link: virtual mouse"));
}

// The commands for people change the file and the mouse as the window does,
// and refuse what the mouse does not take without writing anything.
TEST_F(EndToEnd, ControlCommandsChangeTheFileAndTheMouse) {
    using Memory = vmouse::VirtualMouse::Memory;
    auto mouse = startMouse();
    auto service = startService();
    ASSERT_TRUE(waitForReadBack());
    ASSERT_EQ(runProgram("tx90r4ctl", {"profile", "1"}).status, 0);

    // The profile blocks start at 64, 256, 432, 608 and 784; a DPI stage
    // entry is 1, X, 0, Y, 0 with levels above 8 stored as level + 28. A
    // lighting record (0x448 + 8 per mode bit) is flags, the colour's low,
    // middle and high byte, -, speed, -, level. The mouse came with lighting
    // mode bit 0 (mode 3, on) and red; the file's speed is 0 (off), its
    // level 4 the mouse's 2.
    const struct {
        QStringList args;
        std::function<bool(const MouseSettings&)> file;
        std::vector<MouseBytes> mouse;
    } sets[] = {
        {{"profile", "3"}, [](const MouseSettings& s) { return s.profile == 2; }, {{0x2C, "02"}}},
        {{"dpi", "2", "1750"},
         [](const MouseSettings& s) { return s.dpiStages[1].level == 7; },
         {{74, "0107000700"},
          {266, "0107000700"},
          {442, "0107000700"},
          {618, "0107000700"},
          {794, "0107000700"}}},
        {{"dpi", "4"},
         [](const MouseSettings& s) { return s.dpi == 3 && s.groups[2].dpi == 3; },
         {{432 + 2, "03"}}},
        {{"rate", "1000"},
         [](const MouseSettings& s) { return s.pollingRate == 1; },
         {{0x32, "010001000100"}, {0x38, "01000100"}}},
        // Off is mode bit 4 whatever the mode; mode 3 keeps the flags at 0x80.
        {{"led", "off"},
         [](const MouseSettings& s) { return s.ledStateOn == 0; },
         {{0x446, "10"}, {0x468, "80FF000000000002"}}},
        {{"led", "on"},
         [](const MouseSettings& s) { return s.ledStateOn == 1; },
         {{0x446, "01"}, {0x448, "80FF000000000002"}}},
        // Mode 2 is bit 2; the flags mark each non-zero colour byte.
        {{"led", "mode", "breathing"},
         [](const MouseSettings& s) { return s.ledMode == 2; },
         {{0x446, "04"}, {0x458, "81FF000000000002"}}},
        {{"led", "color", "#00ff80"},
         [](const MouseSettings& s) { return s.ledColor == 0x80FF00; },
         {{0x446, "04"}, {0x458, "8600FF8000000002"}}},
        {{"led", "level", "6"},
         [](const MouseSettings& s) { return s.ledModes[0].level == 6; },
         {{0x458, "8600FF8000000003"}}},
        {{"led", "speed", "5"},
         [](const MouseSettings& s) { return s.ledModes[0].speed == 5; },
         {{0x458, "8600FF8000050003"}}},
        {{"led", "speed", "off"},
         [](const MouseSettings& s) { return s.ledModes[0].speed == 0; },
         {{0x458, "8600FF8000000003"}}},
        // Profile 3's buttons 4 and 5: its block + 66 + 4 per button.
        {{"button", "4", "middle"},
         [](const MouseSettings& s) { return s.groups[2].buttons[3].code == 3; },
         {{432 + 66 + 12, "83000000"}}},
        {{"button", "5", "copy"},
         [](const MouseSettings& s) { return s.groups[2].buttons[4].code == 65; },
         {{432 + 66 + 16, "8E01FF41"}}},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.args.join(' ').toStdString());
        const ProgramResult run = runProgram("tx90r4ctl", set.args);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        MouseSettings file{};
        file.setDefaults();
        file.load(userFile());
        EXPECT_TRUE(set.file(file));
        // The report rate is posted; every other change is sent and done.
        EXPECT_TRUE(pumpUntil([&] { return differences(dump(), set.mouse).empty(); }))
            << differences(dump(), set.mouse);
    }

    const QByteArray before = [&] {
        QFile f(userFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const Memory memoryBefore = dump();
    const struct {
        QStringList args;
        const char* message;
    } refusals[] = {
        {{"profile", "6"}, "not a profile"},
        {{"dpi", "7", "800"}, "not a stage"},
        {{"dpi", "2", "1600"}, "not a DPI the mouse offers"},
        {{"rate", "2000"}, "not a report rate"},
        {{"led", "color", "#12345"}, "not a colour"},
        {{"led", "level", "7"}, "not a level"},
        {{"led", "speed", "10"}, "not a speed"},
        {{"led", "mode", "disco"}, "not a mode"},
        {{"button", "10", "click"}, "not a button"},
        {{"button", "2", "macro"}, "not a function"},
        {{"button", "1", "middle"}, "last left click"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.args.join(' ').toStdString());
        const ProgramResult run = runProgram("tx90r4ctl", refusal.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(refusal.message)) << run.err.toStdString();
    }
    QFile after(userFile());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "a refused change writes nothing";
    EXPECT_TRUE(dump() == memoryBefore);

    const ProgramResult shown = runProgram("tx90r4ctl", {"show", "--json"});
    ASSERT_EQ(shown.status, 0);
    for (const char* member : {"\"profile\": 3", "\"rate\": 1000", "\"color\": \"#00ff80\"",
                               "\"on\": true", "\"mode\": \"breathing\"", "\"middle\"", "1750"}) {
        EXPECT_TRUE(shown.out.contains(member)) << member << "\n" << shown.out.toStdString();
    }
    const ProgramResult text = runProgram("tx90r4ctl", {"button", "4"});
    EXPECT_EQ(text.out.simplified(), "button 4 middle");
}

TEST_F(EndToEnd, ControlCommandsWithoutAMouseFailClearly) {
    for (const QStringList& args : {QStringList{"dump"}, QStringList{"plug"},
                                    QStringList{"press", "dpi"}, QStringList{"input", "0801"}}) {
        const ProgramResult run = vmouse(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains("no virtual mouse is running")) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace tx::test
