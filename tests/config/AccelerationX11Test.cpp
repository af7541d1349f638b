// On an X server (Xvfb, core pointer control): the acceleration slider of
// the performance page reaches the pointer settings through the service,
// and a value outside the presets leaves the desktop's own settings alone.

#include "SuiteDriver.h"
#include "TestFolders.h"
#include "WindowFixture.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/PerformancePage.h"
#include "config/ServiceSender.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CPngHSliderBar.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <chrono>

// After gtest: Xlib defines None.
#include <X11/Xlib.h>

using namespace tx;

namespace {

struct PointerControl {
    int numerator = 0, denominator = 0, threshold = 0;
    bool operator==(const PointerControl&) const = default;
};

TEST(AccelerationSlider, PresetReachesThePointerSettings) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display) << "no X display";
    auto control = [display] {
        PointerControl c;
        XGetPointerControl(display, &c.numerator, &c.denominator, &c.threshold);
        return c;
    };
    const PointerControl original = control();
    {
        test::TestFolders folders;
        test::MouseAndService suite(folders);
        ASSERT_TRUE(suite.ready());
        test::WindowFixture window;
        window.open();
        test::clickControl(window.selector(config::kPerformancePage));
        auto* page = static_cast<config::PerformancePage*>(window->page(config::kPerformancePage));
        controls::CPngHSliderBar& slider = *page->accelerationSlider();
        // The strongest preset: four times the speed past 3 pixels.
        test::clickControl(&slider, test::columnOf(slider, 13));
        window->serviceSender().flush();  // the window does not wait for the service
        EXPECT_EQ(control(), (PointerControl{4, 1, 3}));
        // Preset 1 takes the acceleration away.
        test::clickControl(&slider, test::columnOf(slider, 1));
        window->serviceSender().flush();
        const PointerControl none = control();
        EXPECT_EQ(none.numerator, none.denominator);
    }
    XChangePointerControl(display, True, True, original.numerator, original.denominator,
                          original.threshold);
    XCloseDisplay(display);
}

// "Acceleration" 0 and -1 keep the desktop's own pointer settings: through a
// start (with its read-back), a full upload and the preset message, and
// back after a preset was applied.
TEST(AccelerationSlider, ValuesOutsideThePresetsKeepTheDesktopsSettings) {
    using namespace std::chrono_literals;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display) << "no X display";
    auto control = [display] {
        PointerControl c;
        XGetPointerControl(display, &c.numerator, &c.denominator, &c.threshold);
        return c;
    };
    const PointerControl original = control();
    const PointerControl desktops{3, 1, 7};  // no preset makes this one
    XChangePointerControl(display, True, True, desktops.numerator, desktops.denominator,
                          desktops.threshold);
    XSync(display, False);
    const QString service = QString::fromLatin1(msg::kServiceTitle);
    auto send = [&](uint32_t message, int64_t w = 0, int64_t l = 0) {
        return platform::WindowLink::sendWithin(10s, service, message, w, l).has_value();
    };
    for (const int kept : {0, -1}) {
        SCOPED_TRACE(kept);
        test::TestFolders folders;
        const QString file = folders.configHome() + QStringLiteral("/TX90R4/GamingMouse/Mouse.ini");
        QDir().mkpath(QFileInfo(file).absolutePath());
        auto acceleration = [&] {
            return common::ProfileFile(file).GetInt(QStringLiteral("Setting"),
                                                    QStringLiteral("Acceleration"), 99);
        };
        ASSERT_TRUE(common::ProfileFile(file).WriteInt(QStringLiteral("Setting"),
                                                       QStringLiteral("Acceleration"), kept));
        test::MouseAndService suite(folders);
        ASSERT_TRUE(suite.ready());
        ASSERT_TRUE(send(msg::kSendAllOther));
        ASSERT_TRUE(
            send(msg::kWriteDpiOrAcceleration, msg::kAccelerationPreset, msg::kAccelerationPreset));
        EXPECT_EQ(control(), desktops);
        EXPECT_EQ(acceleration(), kept);
        // A preset applies; going back to the value puts the desktop's back.
        ASSERT_TRUE(common::ProfileFile(file).WriteInt(QStringLiteral("Setting"),
                                                       QStringLiteral("Acceleration"), 13));
        ASSERT_TRUE(
            send(msg::kWriteDpiOrAcceleration, msg::kAccelerationPreset, msg::kAccelerationPreset));
        EXPECT_EQ(control(), (PointerControl{4, 1, 3}));
        ASSERT_TRUE(common::ProfileFile(file).WriteInt(QStringLiteral("Setting"),
                                                       QStringLiteral("Acceleration"), kept));
        ASSERT_TRUE(
            send(msg::kWriteDpiOrAcceleration, msg::kAccelerationPreset, msg::kAccelerationPreset));
        EXPECT_EQ(control(), desktops);
    }
    XChangePointerControl(display, True, True, original.numerator, original.denominator,
                          original.threshold);
    XCloseDisplay(display);
}

}  // namespace
