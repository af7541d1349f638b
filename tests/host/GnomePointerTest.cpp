// GNOME's settings, against GSettings' memory backend in this process: the
// acceleration preset in a GNOME Wayland session (the service's host actions
// change "accel-profile" and "speed", and put back what they found when they
// end), and the keyboard layout in use, from the input sources.
#include <gio/gio.h>  // before Qt, whose "signals" macro GIO's headers use

#include "service/host/GSettingsKeys.h"
#include "service/host/GnomePointerSettings.h"
#include "service/host/HostActions.h"
#include "service/host/XkbKeyLayout.h"

#include <gtest/gtest.h>

using tx::service::GnomePointerSettings;
using tx::service::GSettingsKeys;
using tx::service::XkbKeyLayout;

namespace {

struct Keys {
    QString profile;
    double speed;
    bool operator==(const Keys&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Keys& k) {
    return out << k.profile.toStdString() << " " << k.speed;
}

class GnomePointerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Before GIO picks its backend: nothing reaches the user's dconf.
        qputenv("GSETTINGS_BACKEND", "memory");
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
        qputenv("WAYLAND_DISPLAY", "wayland-none");
        qunsetenv("DISPLAY");
    }
    void SetUp() override {
        mouse = GSettingsKeys::open(GnomePointerSettings::kSchema, {"accel-profile", "speed"});
        if (!mouse) {
            GTEST_SKIP() << "GNOME's settings schemas are not installed";
        }
        set({QStringLiteral("default"), 0.25});
    }
    Keys keys() const {
        return {mouse->string("accel-profile").value_or(QString()),
                mouse->number("speed").value_or(99)};
    }
    void set(const Keys& k) {
        mouse->setString("accel-profile", k.profile);
        mouse->setNumber("speed", k.speed);
    }

    std::unique_ptr<GSettingsKeys> mouse;
};

TEST_F(GnomePointerTest, APresetChangesBothKeysAndTheServiceEndPutsThemBack) {
    const Keys desktop = keys();
    auto host = tx::service::createHostActions();
    host->applyAccelerationPreset(1);  // no acceleration
    EXPECT_EQ(keys(), (Keys{QStringLiteral("flat"), 0.0}));
    host->applyAccelerationPreset(13);  // the strongest
    EXPECT_EQ(keys(), (Keys{QStringLiteral("adaptive"), 1.0}));
    host->applyAccelerationPreset(3);  // thresholds 8: a little slower than stock
    EXPECT_EQ(keys(), (Keys{QStringLiteral("adaptive"), -0.25}));
    host.reset();
    EXPECT_EQ(keys(), desktop);
}

TEST_F(GnomePointerTest, PresetsThatKeepTheDesktopsValuesLeaveThemAlone) {
    set({QStringLiteral("adaptive"), 0.5});
    auto host = tx::service::createHostActions();
    for (int keep : {0, 14, -1}) {
        host->applyAccelerationPreset(keep);
        EXPECT_EQ(keys(), (Keys{QStringLiteral("adaptive"), 0.5})) << keep;
    }
    // A preset and then one that keeps everything: the desktop's values.
    host->applyAccelerationPreset(1);
    host->applyAccelerationPreset(0);
    EXPECT_EQ(keys(), (Keys{QStringLiteral("adaptive"), 0.5}));
}

TEST_F(GnomePointerTest, WhatTheUserSetsMeanwhileIsKept) {
    auto host = tx::service::createHostActions();
    host->applyAccelerationPreset(1);
    const Keys chosen{QStringLiteral("adaptive"), 0.75};
    set(chosen);  // in GNOME's settings, while the preset holds
    host.reset();
    EXPECT_EQ(keys(), chosen);

    // The next preset builds on the user's choice, not on the first values.
    host = tx::service::createHostActions();
    host->applyAccelerationPreset(0);
    EXPECT_EQ(keys(), chosen);
    host->applyAccelerationPreset(1);
    host.reset();
    EXPECT_EQ(keys(), chosen);
}

TEST(GnomeLayout, TheLayoutInUseIsTheMostRecentKeyboardInputSource) {
    qputenv("GSETTINGS_BACKEND", "memory");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    qunsetenv("XKB_DEFAULT_LAYOUT");
    if (!GSettingsKeys::open("org.gnome.desktop.input-sources", {"sources", "mru-sources"})) {
        GTEST_SKIP() << "GNOME's settings schemas are not installed";
    }
    GSettings* sources = g_settings_new("org.gnome.desktop.input-sources");
    const auto set = [&](const char* key, const char* text) {
        g_settings_set_value(sources, key, g_variant_new_parsed(text));
    };
    set("sources", "[('xkb', 'us'), ('xkb', 'fr+azerty')]");
    set("mru-sources", "@a(ss) []");
    EXPECT_EQ(XkbKeyLayout::sessionNames(), (XkbKeyLayout::Names{"us", "", {}, {}}));
    // Switched to the French source; an input method source is not a layout.
    set("mru-sources", "[('ibus', 'anthy'), ('xkb', 'fr+azerty'), ('xkb', 'us')]");
    EXPECT_EQ(XkbKeyLayout::sessionNames(), (XkbKeyLayout::Names{"fr", "azerty", {}, {}}));
    g_object_unref(sources);
}

}  // namespace
