// The acceleration preset in a KDE Plasma Wayland session, against a
// stand-in of KWin's input devices on a private session bus: the service's
// host actions change each mouse's profile and speed, leave touchpads alone
// and put back what they found when they end.
#include "StandInKWin.h"
#include "service/host/HostActions.h"

#include <gtest/gtest.h>

using tx::test::StandInInputDevice;

namespace {

struct State {
    bool flat, adaptive;
    double speed;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << (s.flat ? "flat" : "") << (s.adaptive ? "adaptive" : "") << " " << s.speed;
}

State stateOf(const StandInInputDevice& device) {
    return {device.flat, device.adaptive, device.speed};
}

class KdePointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("WAYLAND_DISPLAY", "wayland-none");
        qunsetenv("DISPLAY");
        mouse.speed = 0.25;
        touchpad.touchpad = true;
        touchpad.speed = 0.3;
        ASSERT_TRUE(kwin.publish()) << "no session bus";
    }

    tx::test::StandInKWin kwin;
    StandInInputDevice& mouse = kwin.add("event5");
    StandInInputDevice& touchpad = kwin.add("event7");
};

TEST_F(KdePointerTest, APresetChangesEachMouseAndTheServiceEndPutsItBack) {
    const State desktop = stateOf(mouse);
    auto host = tx::service::createHostActions();
    host->applyAccelerationPreset(1);
    EXPECT_EQ(stateOf(mouse), (State{true, false, 0.0}));
    host->applyAccelerationPreset(13);
    EXPECT_EQ(stateOf(mouse), (State{false, true, 1.0}));
    EXPECT_EQ(stateOf(touchpad), (State{false, true, 0.3})) << "touchpads keep theirs";
    host.reset();
    EXPECT_EQ(stateOf(mouse), desktop);
}

TEST_F(KdePointerTest, KeepingPresetsWriteNothingAndTheUsersChangeStays) {
    auto host = tx::service::createHostActions();
    host->applyAccelerationPreset(0);
    EXPECT_EQ(stateOf(mouse), (State{false, true, 0.25}));
    host->applyAccelerationPreset(1);
    mouse.speed = -0.5;  // the user, in the system settings
    mouse.flat = false;
    mouse.adaptive = true;
    host.reset();
    EXPECT_EQ(stateOf(mouse), (State{false, true, -0.5}));
}

}  // namespace
