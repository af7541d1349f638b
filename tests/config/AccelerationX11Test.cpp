// On an X server (Xvfb, core pointer control): the acceleration slider of
// the performance page reaches the pointer settings through the service.

#include "SuiteDriver.h"
#include "TestFolders.h"
#include "config/CQuenzaDlg.h"
#include "config/PageIds.h"
#include "config/PerformancePage.h"
#include "config/ServiceSender.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CPngHSliderBar.h"

#include <gtest/gtest.h>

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
        test::PageWindow window;
        test::clickControl(window->selector(config::kPerformancePage));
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

}  // namespace
