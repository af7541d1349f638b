// Profiles with the real service and virtual mouse: a click on a profile
// button and a confirmed reset are followed into the mouse's memory.

#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "config/ButtonPage.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/ServiceSender.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/Modal.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>

using namespace tx;
namespace address = service::address;
namespace encoding = service::encoding;

namespace {

TEST(ProfilesEndToEnd, ASwitchAndAResetReachTheVirtualMouse) {
    test::TestFolders folders;
    test::MouseAndService suite(folders);
    ASSERT_TRUE(suite.ready());
    test::WindowFixture window;
    window.open();
    test::clickControl(window.selector(config::kButtonPage));

    test::clickControl(window->buttonPage()->profileButton(3));
    window->serviceSender().flush();  // a send may outlast the window's wait
    QByteArray memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(test::byteAt(memory, 0x2C), 3);

    // Something to reset: another report rate and profile 3's button 8.
    common::MouseSettings& s = window->settings();
    s.pollingRate = 7;
    s.groups[2].buttons[7].code = common::kCodeMiddle;
    window->SaveAndSendAll();
    window->serviceSender().flush();
    ASSERT_EQ(test::byteAt(test::mouseMemory(), 0x32), 7);

    window.boxAnswer = [](QWidget*, const QString&, const QString&) { return 1; };
    test::clickControl(window.button("Reset"));
    window.boxAnswer = {};
    window->serviceSender().flush();
    memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(test::byteAt(memory, 0x2C), 0);
    EXPECT_EQ(test::byteAt(memory, 0x32), 2);
    // Profile 3's button 8 (its block at 432, buttons from + 66) back to the
    // lighting switch, 9B 04 00 00.
    EXPECT_EQ(memory.mid(432 + 66 + 4 * 7, 4).toHex().toUpper().toStdString(), "9B040000");
    // Stage 1 at level 3 in every profile block (+ 4: 1, X, 0, Y, 0).
    for (const int base : {64, 256, 432, 608, 784}) {
        EXPECT_EQ(memory.mid(base + 4, 5).toHex().toUpper().toStdString(), "0103000300") << base;
    }
}

}  // namespace
