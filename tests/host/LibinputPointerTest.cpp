// Under a private Xvfb whose XTest pointer is dressed up with the properties
// that Xorg's libinput driver gives a mouse: presets set the profile and the
// speed, "keep" puts back the device's own values, and the core pointer
// control is left alone. (A server of its own: once these property names
// exist, the service takes the display for a libinput one.)
#include "service/host/HostActions.h"
#include "service/host/LibinputPointerSettings.h"
#include "service/host/PointerAcceleration.h"
#include "service/host/XDisplayConnection.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <cstring>
#include <vector>

using tx::service::LibinputPointerSettings;
using tx::service::PointerAcceleration;
using tx::service::PointerParameters;

namespace {

// Holds the two device properties as read back. A speed of -9 means the read failed, since no
// preset writes that value.
struct DeviceValues {
    std::vector<unsigned char> profiles;
    float speed;
};

// Each test opens its own connection, interns the libinput property atoms and picks the first
// slave pointer. It then writes the starting values that the service captures as the user's own.
class LibinputPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(display_) << "no X display";
        int major = 2, minor = 0;
        ASSERT_EQ(XIQueryVersion(display_, &major, &minor), Success);
        // With only_if_exists set to False the atoms are created, so these properties can be
        // written even on a server that never had them.
        speed_ = XInternAtom(display_, "libinput Accel Speed", False);
        profile_ = XInternAtom(display_, "libinput Accel Profile Enabled", False);
        float_ = XInternAtom(display_, "FLOAT", False);
        device_ = slavePointer();
        // A device id of 0 means slavePointer found no slave pointer.
        ASSERT_NE(device_, 0);
        set({1, 0, 0}, 0.3f);  // the user's own: adaptive, a little faster
    }
    void TearDown() override {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    // Returns the id of the first slave pointer in the device list, or 0. The loop stops once an
    // id is found.
    int slavePointer() {
        int count = 0, id = 0;
        XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
        for (int i = 0; i < count && id == 0; ++i) {
            if (devices[i].use == XISlavePointer) {
                id = devices[i].deviceid;
            }
        }
        XIFreeDeviceInfo(devices);
        return id;
    }

    // Replaces the profile list as 8-bit integers and the speed as a single 32-bit FLOAT item.
    // XSync makes the server apply both before the service reads them.
    void set(std::vector<unsigned char> profiles, float speed) {
        XIChangeProperty(display_, device_, profile_, XA_INTEGER, 8, XIPropModeReplace,
                         profiles.data(), static_cast<int>(profiles.size()));
        XIChangeProperty(display_, device_, speed_, float_, 32, XIPropModeReplace,
                         reinterpret_cast<unsigned char*>(&speed), 1);
        XSync(display_, False);
    }

    // Reads both properties back, asking for the type each was written with. If a read fails, that
    // field keeps its default: an empty profile list or a speed of -9.
    DeviceValues get() {
        DeviceValues values{{}, -9.0f};
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XIGetProperty(display_, device_, profile_, 0, 8, False, XA_INTEGER, &type, &format,
                          &items, &after, &data) == Success &&
            data) {
            values.profiles.assign(data, data + items);
            XFree(data);
        }
        data = nullptr;
        if (XIGetProperty(display_, device_, speed_, 0, 1, False, float_, &type, &format, &items,
                          &after, &data) == Success &&
            data) {
            // The one 32-bit item holds the float's bytes, so memcpy turns it back into a float.
            std::memcpy(&values.speed, data, sizeof values.speed);
            XFree(data);
        }
        return values;
    }

    Display* display_ = nullptr;
    Atom speed_ = None, profile_ = None, float_ = None;
    int device_ = 0;
};

// The values set in SetUp (adaptive, speed 0.3) come back from the service as the triple {4, 10,
// 1}. Presets 1, 13 and 2 then write flat, full and slower settings. Preset 0 restores adaptive
// with speed 0.3.
TEST_F(LibinputPointerTest, PresetsSetProfileAndSpeedAndKeepRestoresTheDevice) {
    auto connection = tx::service::XDisplayConnection::open();
    auto settings = LibinputPointerSettings::create(connection);
    ASSERT_TRUE(settings);
    PointerAcceleration acceleration(std::move(settings));
    EXPECT_EQ(acceleration.stored(), (PointerParameters{4, 10, 1}));  // speed 0.3 read back

    acceleration.apply(1);
    EXPECT_EQ(get().profiles, (std::vector<unsigned char>{0, 1, 0}));  // flat
    EXPECT_EQ(get().speed, 0.0f);
    acceleration.apply(13);
    EXPECT_EQ(get().profiles, (std::vector<unsigned char>{1, 0, 0}));
    EXPECT_EQ(get().speed, 1.0f);
    // Applying the same preset a second time still gives speed 1.0, not something added on top of
    // it.
    acceleration.apply(13);
    EXPECT_EQ(get().speed, 1.0f);
    acceleration.apply(2);
    EXPECT_EQ(get().speed, -0.5f);
    acceleration.apply(0);
    EXPECT_EQ(get().profiles, (std::vector<unsigned char>{1, 0, 0}));
    EXPECT_EQ(get().speed, 0.3f);
}

// The service reads the device's values again at each apply. A change made between two applies is
// therefore what preset 0 restores, and it stays in place after a later preset.
TEST_F(LibinputPointerTest, AChangeTheUserMakesMeanwhileIsKept) {
    auto connection = tx::service::XDisplayConnection::open();
    auto settings = LibinputPointerSettings::create(connection);
    ASSERT_TRUE(settings);
    PointerAcceleration acceleration(std::move(settings));
    acceleration.apply(13);
    ASSERT_EQ(get().speed, 1.0f);

    set({0, 1, 0}, -0.5f);  // the user's own settings tool: flat, slower
    acceleration.apply(0);  // keeps everything: the user's new setting stays
    EXPECT_EQ(get().profiles, (std::vector<unsigned char>{0, 1, 0}));
    EXPECT_EQ(get().speed, -0.5f);
    acceleration.apply(13);
    acceleration.apply(0);  // and it is what comes back after a preset
    EXPECT_EQ(get().speed, -0.5f);
}

// Drives the service only through createHostActions. The core pointer control is read before the
// presets and compared afterwards, so any change to the core control fails the test.
TEST_F(LibinputPointerTest, TheServiceUsesTheDevicePropertiesNotTheCoreControl) {
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display_, &numerator, &denominator, &threshold);

    auto actions = tx::service::createHostActions();
    actions->applyAccelerationPreset(1);
    EXPECT_EQ(get().profiles, (std::vector<unsigned char>{0, 1, 0}));
    // Preset 99 lies outside 1 to 13, so it keeps everything and the device's own speed of 0.3
    // comes back.
    actions->applyAccelerationPreset(99);
    EXPECT_EQ(get().speed, 0.3f);

    int n = 0, d = 0, t = 0;
    XGetPointerControl(display_, &n, &d, &t);
    EXPECT_EQ(n, numerator);
    EXPECT_EQ(d, denominator);
    EXPECT_EQ(t, threshold);
}

}  // namespace
