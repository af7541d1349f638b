// Profiles with the real service and virtual mouse: a click on a profile
// button and a confirmed reset are followed into the mouse's memory.

#include "SuiteDriver.h"
#include "TestFolders.h"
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
    test::PageWindow window;
    test::clickControl(window->selector(config::kButtonPage));

    test::clickControl(window->buttonPage()->profileButton(3));
    window->serviceSender().flush();  // a send may outlast the window's wait
    QByteArray memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(test::byteAt(memory, address::kProfile), 3);

    // Something to reset: another report rate and profile 3's button 8.
    common::MouseSettings& s = window->settings();
    s.pollingRate = 7;
    s.groups[2].buttons[7].code = common::kCodeMiddle;
    window->SaveAndSendAll();
    window->serviceSender().flush();
    ASSERT_EQ(test::byteAt(test::mouseMemory(), address::kReportRate), 7);

    controls::Modal::setBoxRunner([](QWidget*, const QString&, const QString&) { return 1; });
    test::clickControl(window->resetButton());
    controls::Modal::setBoxRunner({});
    window->serviceSender().flush();
    memory = test::mouseMemory();
    ASSERT_EQ(memory.size(), 4096);
    EXPECT_EQ(test::byteAt(memory, address::kProfile), 0);
    EXPECT_EQ(test::byteAt(memory, address::kReportRate), 2);
    common::ButtonAssignment lightSwitch{};
    lightSwitch.code = 100;
    lightSwitch.paramA = 1;
    const common::DeviceCode expected = common::ButtonFunction::encode(lightSwitch);
    const int button8 = encoding::profileBase(2) + address::kButtons + 4 * 7;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(test::byteAt(memory, button8 + i), expected[size_t(i)]) << "byte " << i;
    }
    // Stage 1 at level 3 in every profile block.
    for (int p = 0; p < encoding::kProfiles; ++p) {
        const int entry = encoding::profileBase(p) + address::kStageEntries;
        EXPECT_EQ(test::byteAt(memory, entry + 1), encoding::dpiLevelByte(3)) << p;
    }
}

}  // namespace
