// Under Xvfb (started with -noreset, or the server resets pointer control
// when its last client leaves): presets change what XGetPointerControl
// reports, on the core backend the service picks there.
#include "service/host/CorePointerSettings.h"
#include "service/host/HostActions.h"
#include "service/host/PointerAcceleration.h"
#include "service/host/XDisplayConnection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using tx::service::CorePointerSettings;
using Control = CorePointerSettings::Control;

namespace {

class CorePointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(display_) << "no X display";
        original_ = control();
    }
    void TearDown() override {
        if (display_) {
            XChangePointerControl(display_, True, True, original_.numerator, original_.denominator,
                                  original_.threshold);
            XCloseDisplay(display_);
        }
    }

    Control control() {
        Control c{0, 0, 0};
        XGetPointerControl(display_, &c.numerator, &c.denominator, &c.threshold);
        return c;
    }

    Display* display_ = nullptr;
    Control original_{};
};

TEST_F(CorePointerTest, PresetsChangeThePointerControlAndKeepAllRestores) {
    // A desktop setting the triple cannot express exactly: 3/1 past 5.
    XChangePointerControl(display_, True, True, 3, 1, 5);
    XSync(display_, False);
    tx::service::PointerAcceleration acceleration(
        std::make_unique<CorePointerSettings>(tx::service::XDisplayConnection::open()));
    EXPECT_EQ(acceleration.stored(), (tx::service::PointerParameters{5, 5, 1}));

    acceleration.apply(9);
    EXPECT_EQ(control(), (Control{4, 1, 8}));
    acceleration.apply(9);
    EXPECT_EQ(control(), (Control{4, 1, 8}));
    acceleration.apply(3);
    EXPECT_EQ(control(), (Control{2, 1, 8}));
    acceleration.apply(1);  // no acceleration, threshold kept from the desktop
    EXPECT_EQ(control(), (Control{1, 1, 5}));
    acceleration.apply(0);  // keeps everything: exactly the desktop's own setting
    EXPECT_EQ(control(), (Control{3, 1, 5}));
}

TEST_F(CorePointerTest, AChangeTheUserMakesMeanwhileIsKept) {
    XChangePointerControl(display_, True, True, 3, 1, 5);
    XSync(display_, False);
    tx::service::PointerAcceleration acceleration(
        std::make_unique<CorePointerSettings>(tx::service::XDisplayConnection::open()));
    acceleration.apply(9);
    ASSERT_EQ(control(), (Control{4, 1, 8}));

    // The user's own settings tool sets 5/1 past 7.
    XChangePointerControl(display_, True, True, 5, 1, 7);
    XSync(display_, False);
    acceleration.apply(1);  // no acceleration, the threshold is the user's new one
    EXPECT_EQ(control(), (Control{1, 1, 7}));
    acceleration.apply(0);  // the user's new setting, not the one from the start
    EXPECT_EQ(control(), (Control{5, 1, 7}));
}

TEST_F(CorePointerTest, TheServiceFactoryAppliesPresetsToThisDisplay) {
    auto actions = tx::service::createHostActions();
    actions->applyAccelerationPreset(13);
    EXPECT_EQ(control(), (Control{4, 1, 3}));
    actions->applyAccelerationPreset(1);
    EXPECT_EQ(control().numerator, control().denominator);  // acceleration removed
    actions->applyAccelerationPreset(200);
    EXPECT_EQ(control(), original_);
}

}  // namespace

// Xlib's default answer to a refused request ends the process; the service
// must survive a device that vanishes between being listed and being set.
TEST(XDisplayConnection, RefusedRequestIsNotedAndNotFatal) {
    auto connection = tx::service::XDisplayConnection::open();
    ASSERT_TRUE(connection);
    EXPECT_TRUE(connection->sync());
    XChangePointerControl(connection->get(), True, False, 1, 0, 0);  // denominator 0: BadValue
    EXPECT_FALSE(connection->sync());
    EXPECT_TRUE(connection->sync());  // noted once
}
