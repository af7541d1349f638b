// The TX90R4 program as a process: one instance per session, closed by
// WM_CLOSE from another program.

#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/SkinGlobals.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <thread>

using namespace tx;

namespace {

const QString kTitle = QString::fromLatin1(msg::kConfigTitle);

TEST(ConfigProgram, SecondInstanceExitsWithoutAWindowAndWmCloseEndsTheFirst) {
    test::TestFolders folders;
    test::ProgramRunner first(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForWindow(kTitle));

    test::ProgramRunner second(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(platform::WindowLink::find(kTitle));

    ASSERT_TRUE(platform::WindowLink::post(kTitle, platform::WM_CLOSE));
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(platform::WindowLink::find(kTitle));
}

// The memory of the running virtual mouse, from its "dump" command.
QByteArray mouseMemory() {
    QProcess dump;
    dump.start(test::binDir() + QStringLiteral("/tx90r4-vmouse"), {QStringLiteral("dump")});
    if (!dump.waitForFinished(20000) || dump.exitCode() != 0) {
        return {};
    }
    QByteArray memory(4096, '\0');
    for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2) {
            const QByteArray bytes = QByteArray::fromHex(parts[1]);
            memory.replace(parts[0].toInt(nullptr, 16), bytes.size(), bytes);
        }
    }
    return memory;
}

bool pumpUntil(const std::function<bool()>& cond) {
    return test::waitUntil([&] {
        QCoreApplication::processEvents();
        return cond();
    });
}

TEST(ConfigProgram, SaveAndSendAllReachesTheVirtualMouse) {
    test::TestFolders folders;
    const QString userFile = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    common::ProfileFile(userFile).WriteInt(QStringLiteral("Setting"), QStringLiteral("TrayEnabled"),
                                           0);
    test::ProgramRunner mouse(test::binDir() + QStringLiteral("/tx90r4-vmouse"),
                              {QStringLiteral("--memory"), folders.scratch() + "/vmouse.bin"});
    ASSERT_TRUE(mouse.start());
    ASSERT_TRUE(pumpUntil([] { return !mouseMemory().isEmpty(); }));
    std::unique_ptr<test::ProgramRunner> service;
    {
        // The service announces the end of its read-back to the window.
        test::MessageRecorder stand_in;
        platform::WindowEndpoint endpoint(kTitle, &stand_in);
        ASSERT_TRUE(endpoint.listen());
        service = std::make_unique<test::ProgramRunner>(
            test::binDir() + QStringLiteral("/calvane"),
            QStringList{QStringLiteral("--hid"), QStringLiteral("virtual")});
        ASSERT_TRUE(service->start());
        ASSERT_TRUE(pumpUntil([&] { return !stand_in.of(msg::kMouseChanged).empty(); }));
    }

    skin::SkinGlobals::setProgramFolder(test::binDir());
    {
        config::CQuenzaDlg window;
        window.settings().pollingRate = 8;
        window.settings().doubleClickSpeed = 30;
        window.SaveAndSendAll();
    }
    skin::SkinGlobals::setProgramFolder(QString());
    const QByteArray memory = mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(static_cast<uint8_t>(memory[0x32]), 8);   // report rate
    EXPECT_EQ(static_cast<uint8_t>(memory[0x2A]), 30);  // double-click value
}

}  // namespace
