// The performance and lighting pages with the real service and virtual
// mouse: each change clicked on a page is followed into Mouse.ini and the
// mouse's memory.

#include "ProgramRunner.h"
#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/LightingPage.h"
#include "config/PerformancePage.h"
#include "config/ServiceSender.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/COwnColorSelect.h"
#include "config/controls/CPngHSliderBar.h"
#include "platform/WindowLink.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <QTest>
#include <vector>

using namespace tx;

namespace {

// How long a test waits for another process (ms).
constexpr int kWait = 20000;

const QString kTitle = QString::fromLatin1(msg::kConfigTitle);

// Each profile's entry of DPI stage 4 in the mouse's memory (5 bytes): the
// profile blocks start at 64, 256, 432, 608 and 784, stage 4 at + 4 + 18.
std::vector<QByteArray> stageFourEntries(const QByteArray& memory) {
    std::vector<QByteArray> entries;
    for (const int base : {64, 256, 432, 608, 784}) {
        entries.push_back(memory.mid(base + 22, 5));
    }
    return entries;
}

TEST(PagesEndToEnd, PerformancePageReachesTheVirtualMouse) {
    test::TestFolders folders;
    test::MouseAndService suite(folders);
    ASSERT_TRUE(suite.ready());
    test::WindowFixture window;
    window.open();
    test::clickControl(window.selector(config::kPerformancePage));
    auto* page = static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));

    // Stage 4, level 9 (2500): every profile's entry of stage 4 holds the
    // level byte 9 + 28 for both axes.
    test::clickControl(page->stageButton(3));
    test::clickControl(page->dpiSlider(), test::columnOf(*page->dpiSlider(), 9));
    auto file = std::make_unique<common::MouseSettings>();
    file->setDefaults();
    file->load(window->settingsPath());
    EXPECT_EQ(file->dpi, 3);
    EXPECT_EQ(file->dpiStages[3].level, 9);
    window->serviceSender().flush();  // a send may outlast the window's wait
    QByteArray memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    for (const QByteArray& entry : stageFourEntries(memory)) {
        EXPECT_EQ(entry, QByteArray::fromHex("0125002500"));
    }
    ASSERT_EQ(file->profile, 0);
    EXPECT_EQ(test::byteAt(memory, 64 + 2), 3) << "profile 1's current stage";

    // 125 reports per second: posted; the removal that follows is swallowed.
    test::clickControl(page->rateButton(0));
    EXPECT_TRUE(page->unplugExpected());
    ASSERT_TRUE(
        QTest::qWaitFor([] { return test::byteAt(test::mouseMemory(), 0x32) == 8; }, kWait));
    // The removal message as the service posts it to the window's title.
    ASSERT_TRUE(platform::WindowLink::post(kTitle, msg::kMouseUnplugged));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->unplugExpected(); }, kWait));
}

// The command line changes the report rate while the window is open: the
// window shows it at once, and neither the window's next change nor its
// save of the whole configuration undoes it, in Mouse.ini or in the mouse.
TEST(PagesEndToEnd, ACommandLineChangeSurvivesTheWindowsChanges) {
    test::TestFolders folders;
    test::MouseAndService suite(folders);
    ASSERT_TRUE(suite.ready());
    test::WindowFixture window;
    window.open();
    test::clickControl(window.selector(config::kPerformancePage));
    auto* page = static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
    test::clickControl(page->stageButton(3));
    ASSERT_EQ(window->settings().pollingRate, 2) << "500 reports per second to begin with";
    auto* thousand = static_cast<controls::CBitmapBtn*>(page->rateButton(3));

    test::ProgramRunner ctl(test::binDir() + QStringLiteral("/tx90r4ctl"),
                            {QStringLiteral("rate"), QStringLiteral("1000")});
    ASSERT_TRUE(ctl.start());
    ASSERT_EQ(ctl.waitForExit(), 0) << ctl.readStderr().constData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return thousand->GetCheck(); }, kWait))
        << "the window shows the command line's rate";

    // The DPI slider of stage 4 to level 10 (3000 DPI): a click on its track.
    test::clickControl(page->dpiSlider(), test::columnOf(*page->dpiSlider(), 10));
    window->serviceSender().flush();
    const auto bothKept = [&](const char* after) {
        SCOPED_TRACE(after);
        auto file = std::make_unique<common::MouseSettings>();
        file->setDefaults();
        file->load(window->settingsPath());
        EXPECT_EQ(file->pollingRate, 1);
        EXPECT_EQ(file->dpiStages[3].level, 10);
        EXPECT_EQ(window->settings().pollingRate, 1);
        EXPECT_TRUE(thousand->GetCheck());
        // Reports per second as the mouse keeps them: 1000 / code.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return test::byteAt(test::mouseMemory(), 0x32) == 1; }, kWait));
        const QByteArray memory = test::mouseMemory();
        ASSERT_EQ(memory.size(), 4096);
        for (const QByteArray& entry : stageFourEntries(memory)) {
            EXPECT_EQ(entry, QByteArray::fromHex("0126002600"));
        }
    };
    bothKept("the window's DPI change");

    // The whole configuration as the window holds it, saved and sent.
    window->SaveAndSendAll();
    window->serviceSender().flush();
    bothKept("the window's save of everything");
}

TEST(PagesEndToEnd, LightingPageReachesTheVirtualMouse) {
    test::TestFolders folders;
    test::MouseAndService suite(folders);
    ASSERT_TRUE(suite.ready());
    test::WindowFixture window;
    window.open();
    test::clickControl(window.selector(config::kLightingPage));
    auto* page = static_cast<config::LightingPage*>(window->page(config::kLightingPage));

    // Mode "LEDMODE2" (lighting record 2), then one step less red.
    test::clickControl(page->onButton());
    test::clickControl(page->modeButton());
    ASSERT_NE(window->openMenu(), nullptr);
    test::clickControl(window->openMenu()->itemButton(1));
    const uint32_t colour = static_cast<uint32_t>(window->settings().ledColor);
    test::clickControl(page->colourSelector()->stepArea(1));  // red down
    const uint32_t stepped = page->colourSelector()->currentColour();
    EXPECT_NE(stepped, colour);
    window->serviceSender().flush();  // a send may outlast the window's wait
    QByteArray memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    // Mode bit 2 at 0x446; its record at 0x448 + 16 holds the colour's
    // low, middle and high byte from + 1.
    EXPECT_EQ(test::byteAt(memory, 0x446), 0x04);
    const int record = 0x458;
    EXPECT_EQ(test::byteAt(memory, record + 1), stepped & 0xFF);
    EXPECT_EQ(test::byteAt(memory, record + 2), (stepped >> 8) & 0xFF);
    EXPECT_EQ(test::byteAt(memory, record + 3), (stepped >> 16) & 0xFF);

    // Off: the mode bit of the dark record.
    test::clickControl(page->offButton());
    window->serviceSender().flush();
    EXPECT_EQ(test::byteAt(test::mouseMemory(), 0x446), 0x10);
}

}  // namespace
