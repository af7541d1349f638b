// The TX90R4 program as a process: one instance per session, closed by
// WM_CLOSE from another program.

#include "MenuDriver.h"
#include "MessageRecorder.h"
#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MacroList.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaApp.h"
#include "config/CQuenzaDlg.h"
#include "config/LinkFooter.h"
#include "config/ServiceSender.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CClrEdit.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "config/dialogs/CDPIShift.h"
#include "config/dialogs/CGunfireDlg.h"
#include "config/dialogs/CXShoot.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/MessageReceiver.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace tx;

namespace {

const QString kTitle = QString::fromLatin1(msg::kConfigTitle);

// A second start asks the running window to come to the front and ends
// without a window of its own.
TEST(ConfigProgram, SecondStartBringsTheRunningWindowToTheFront) {
    test::TestFolders folders;
    platform::InstanceLock first(kTitle);
    ASSERT_TRUE(first.tryLock());
    test::MessageRecorder firstWindow;
    platform::WindowEndpoint endpoint(kTitle, &firstWindow);
    ASSERT_TRUE(endpoint.listen());

    config::CQuenzaApp second;
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return firstWindow.of(msg::kBringToFront).size() == 1; }, 5000));
    EXPECT_EQ(firstWindow.of(msg::kBringToFront).at(0).wParam, 0) << "never closes it";
}

// The window started with no service running starts the service from its
// own folder (after install nothing else does); WM_CLOSE from another
// program ends the window, and a second start ends without a window.
TEST(ConfigProgram, StartsTheServiceAndEndsOnWmClose) {
    test::TestFolders folders;
    const QString service = QString::fromLatin1(msg::kServiceTitle);
    ASSERT_FALSE(platform::WindowLink::find(service));
    test::ProgramRunner first(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(first.waitForWindow(kTitle));
    EXPECT_TRUE(test::pumpUntil([&] { return platform::WindowLink::find(service); }))
        << "calvane started by the window";

    test::ProgramRunner second(test::binDir() + QStringLiteral("/TX90R4"));
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_TRUE(first.running());

    ASSERT_TRUE(platform::WindowLink::post(kTitle, platform::WM_CLOSE));
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_FALSE(platform::WindowLink::find(kTitle));
    platform::WindowLink::post(service, platform::WM_CLOSE);
    EXPECT_TRUE(test::pumpUntil([&] { return !platform::WindowLink::find(service); }));
}

// A runtime folder the window must not use: it says why on stderr and in a
// message box, and ends with status 1 instead of silently with 0.
TEST(ConfigProgram, RefusedRuntimeFolderIsSaidAndEndsWithStatusOne) {
    for (const auto& c : test::TestFolders::kRefusedRuntimes) {
        SCOPED_TRACE(c.name);
        test::TestFolders folders;
        ASSERT_TRUE(folders.refuseRuntime(c));
        QStringList boxes;
        controls::Modal::setBoxRunner([&](QWidget*, const QString& text, const QString&) {
            boxes << text;
            return 1;
        });
        testing::internal::CaptureStderr();
        config::CQuenzaApp app;
        EXPECT_FALSE(app.InitInstance());
        const std::string stderrText = testing::internal::GetCapturedStderr();
        controls::Modal::setBoxRunner({});

        EXPECT_EQ(app.exitCode(), 1);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].contains(QLatin1String(c.reason))) << boxes[0].toStdString();
        EXPECT_NE(stderrText.find(c.reason), std::string::npos) << stderrText;
    }
}

// The virtual mouse and the service on it, with the settings file of a
// user who turned the tray off; ready once the service's read-back ended.
class DeviceSuite : public ::testing::Test {
protected:
    void SetUp() override {
        userFile = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
        suite = std::make_unique<test::MouseAndService>(folders);
        ASSERT_TRUE(suite->ready());
    }

    test::TestFolders folders;
    QString userFile;
    std::unique_ptr<test::MouseAndService> suite;
};

// A service that does not answer (stopped by SIGSTOP) never freezes the
// window: the first click that saves and sends holds it only until the send
// gives up, later ones not at all; meanwhile it keeps handling events (its
// footer says the service is not answering, it moves) and closes at once;
// every change is in the file.
TEST_F(DeviceSuite, AStoppedServiceNeverFreezesTheWindow) {
    using namespace std::chrono;
    const qint64 pid = suite->servicePid();
    ASSERT_GT(pid, 0);
    // Bounded for the test: a window that waits for the answer waits 5 s.
    platform::WindowLink::setSendTimeout(5s);
    test::WindowFixture window;
    auto environment = window.environment();
    environment.serviceAnswerTimeout = 300ms;
    window.open(environment);
    ASSERT_TRUE(window.exposed);
    window->goToPage(config::kButtonPage);
    const int profile = window->settings().profile;
    ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);

    // "BUTTON4", then "BUTTON5" on the next row: each saved, then sent.
    milliseconds held[2];
    for (int i = 0; i < 2; ++i) {
        const auto start = steady_clock::now();
        ASSERT_TRUE(test::pickItem(*window, 4 + i, 4 + i));
        held[i] = duration_cast<milliseconds>(steady_clock::now() - start);
        std::printf("click %d held the window %lld ms while the service was stopped\n", i + 1,
                    static_cast<long long>(held[i].count()));
        if (i == 0) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->linkFooter()->state() == config::LinkFooter::State::NotAnswering;
                },
                5000));
            EXPECT_EQ(window->linkFooter()->text(),
                      QStringLiteral("Service not answering (changes are saved)"));
        }
    }
    EXPECT_LT(held[0], 2s);
    EXPECT_LT(held[1], 250ms);
    auto file = std::make_unique<common::MouseSettings>();
    file->setDefaults();
    file->load(userFile);
    EXPECT_EQ(file->groups[profile].buttons[4].code, common::kCodeButton4);
    EXPECT_EQ(file->groups[profile].buttons[5].code, common::kCodeButton5);

    const QPoint at = window->pos();
    window->move(at + QPoint(40, 30));
    QApplication::processEvents();
    EXPECT_EQ(window->pos(), at + QPoint(40, 30));
    const auto closeStart = steady_clock::now();
    platform::sendMessage(window.get(), platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_LT(steady_clock::now() - closeStart, 250ms);

    ::kill(pid_t(pid), SIGCONT);
    window.reset();
    platform::WindowLink::setSendTimeout(120s);
}

TEST_F(DeviceSuite, SaveAndSendAllReachesTheVirtualMouse) {
    {
        test::WindowFixture window;
        window.make(window.environment());
        window->settings().pollingRate = 8;
        window->settings().doubleClickSpeed = 30;
        window->SaveAndSendAll();
    }
    const QByteArray memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(static_cast<uint8_t>(memory[0x32]), 8);   // report rate
    EXPECT_EQ(static_cast<uint8_t>(memory[0x2A]), 30);  // double-click value
}

// One assignment of each kind, picked in the menu and confirmed in its
// dialog as a user does, reaches the mouse as its four-byte button code.
TEST_F(DeviceSuite, EveryKindOfAssignmentReachesTheVirtualMouse) {
    common::MacroList(userFile).add(QStringLiteral("burst"));
    test::WindowFixture window;
    window.open();
    window->goToPage(config::kButtonPage);
    const int profile = window->settings().profile;
    // How each dialog is answered.
    std::function<void(QDialog&)> answer;
    window.dialogs = [&](QDialog& dialog) {
        dialog.show();
        answer(dialog);
        return dialog.result();
    };
    auto confirm = [](QDialog& d) {
        QTest::mouseClick(static_cast<controls::CSubDialog&>(d).confirmButton(), Qt::LeftButton);
    };
    struct Pick {
        const char* what;
        int row, item, sub;  // sub -1: a plain item
        std::function<void(QDialog&)> answer;
        std::array<uint8_t, 4> code;
    } picks[] = {
        {"plain code", 1, 4, -1, {}, {0x85, 0, 0, 0}},
        {"single key",
         2,
         7,
         9,
         [&](QDialog& d) {
             QTest::keyClick(&d, Qt::Key_A);
             confirm(d);
         },
         {0x90, 0, 0x04, 0}},
        {"rapid fire",
         3,
         7,
         10,
         [&](QDialog& d) {
             auto& g = static_cast<dialogs::CGunfireDlg&>(d);
             QTest::mouseClick(g.continuousToggle(), Qt::LeftButton);  // three shots
             g.intervalField()->setText(QStringLiteral("50"));
             confirm(d);
         },
         {0x9F, 3, 5, 30}},
        {"multi-shot",
         4,
         7,
         8,
         [&](QDialog& d) {
             auto& x = static_cast<dialogs::CXShoot&>(d);
             QTest::mouseClick(x.sourceSelector(), Qt::LeftButton);
             QTest::mouseClick(x.valueMenu()->itemButton(1), Qt::LeftButton);  // "Right"
             QApplication::processEvents();
             x.countField()->setText(QStringLiteral("4"));
             x.intervalField()->setText(QStringLiteral("120"));
             confirm(d);
         },
         {0x99, 0x82, 4, 12}},
        {"DPI shift",
         5,
         7,
         5,
         [&](QDialog& d) {
             auto& s = static_cast<dialogs::CDPIShift&>(d);
             QTest::mouseClick(s.valueButton(), Qt::LeftButton);
             QTest::mouseClick(s.valueMenu()->itemButton(2), Qt::LeftButton);  // "750"
             QApplication::processEvents();
             confirm(d);
         },
         {0x9A, 1, 6, 6}},
        {"macro", 6, 6, -1, confirm, {0x91, 0x40, 1, 0}},
        {"profile shift", 7, 11, 2, {}, {0x9C, 0, uint8_t(profile <= 2 ? 3 : 2), 0}},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.what);
        answer = p.answer;
        if (p.sub < 0) {
            ASSERT_TRUE(test::pickItem(*window, p.row, p.item));
        } else {
            ASSERT_TRUE(test::pickSubItem(*window, p.row, p.item, p.sub));
        }
        window->serviceSender().flush();  // a send may outlast the window's wait
        const QByteArray memory = test::mouseMemory();
        ASSERT_EQ(memory.size(), 4096);
        const int at =
            service::encoding::profileBase(profile) + service::address::kButtons + 4 * p.row;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(uint8_t(memory[at + i]), p.code[size_t(i)]) << "byte " << i;
        }
    }
}

}  // namespace
