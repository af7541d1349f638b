// How the mouse's settings read in the ratbag interface's terms, and back.
#include "common/ButtonFunction.h"
#include "common/MouseSettings.h"
#include "service/ratbag/RatbagMapping.h"
#include "service/ratbag/RatbagObjects.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

namespace tx::test {
namespace {

using namespace service::ratbag;

TEST(RatbagMapping, DpiAndReportRatesAreTheMousesOwnBothWays) {
    const std::vector<uint32_t> dpis = RatbagMapping::dpiChoices();
    ASSERT_EQ(dpis.size(), 12u);
    for (size_t i = 0; i < dpis.size(); ++i) {
        EXPECT_EQ(RatbagMapping::levelOfDpi(dpis[i]), int(i) + 1);
    }
    // None of these values is a DPI choice, so each must read as no level at all rather than the
    // nearest one; 0 and 249 sit below any choice, and 800, 2250 and 4500 fall between choices or
    // beside them.
    for (const uint32_t between : {0u, 249u, 800u, 2250u, 4500u}) {
        EXPECT_FALSE(RatbagMapping::levelOfDpi(between)) << between;
    }
    // The stage's second field is its level: level 9 must read as 2500, and -1, a level with no
    // choice, reads as 0 rather than failing.
    EXPECT_EQ(RatbagMapping::dpiOfStage({0, 9, 0, 0}), 2500u);
    EXPECT_EQ(RatbagMapping::dpiOfStage({0, -1, 0, 0}), 0u) << "a level the mouse lacks";

    // The codes run opposite to the rates, each doubling of the rate halving the code: 125 Hz is
    // code 8 and 1000 Hz is code 1.
    EXPECT_EQ(RatbagMapping::rateChoices(), (std::vector<uint32_t>{125, 250, 500, 1000}));
    const struct {
        uint32_t hertz;
        int code;
    } rates[] = {{125, 8}, {250, 4}, {500, 2}, {1000, 1}};
    for (const auto& rate : rates) {
        // Each pair is checked in both directions, so the two conversions must stay inverse of
        // each other.
        EXPECT_EQ(RatbagMapping::codeOfHertz(rate.hertz), rate.code);
        EXPECT_EQ(RatbagMapping::hertzOfCode(rate.code), rate.hertz);
    }
    // A rate with no code, such as 2000, gives no code, while an unknown code gives 0 Hz rather
    // than no value.
    EXPECT_FALSE(RatbagMapping::codeOfHertz(2000));
    EXPECT_EQ(RatbagMapping::hertzOfCode(-1), 0u);
}

TEST(RatbagMapping, ButtonFunctionsWithACounterpartMapBothWaysAndTheRestReadUnknown) {
    // Functions whose mapping round-trips: mappingOf reads the stored code, and codeOf must give
    // that same code back from the mapping.
    const struct {
        uint8_t code;
        Mapping mapping;
    } both[] = {
        {common::kCodeClick, {ActionType::Button, 1}},
        {common::kCodeButton4, {ActionType::Button, 4}},
        {common::kCodeButton5, {ActionType::Button, 5}},
        {common::kCodeOff, {ActionType::None, 0}},
        {common::kCodeDpiSwitch, {ActionType::Special, special::kResolutionCycleUp}},
        {common::kCodeDpiDown, {ActionType::Special, special::kResolutionDown}},
        {common::kCodeProfileUp, {ActionType::Special, special::kProfileUp}},
        {common::kCodeScrollDown, {ActionType::Special, special::kWheelDown}},
        {common::kCodeDoubleClick, {ActionType::Special, special::kDoubleClick}},
    };
    // One zeroed record is reused and only its code changes, so each result depends on the code
    // alone.
    common::ButtonAssignment record{};
    for (const auto& entry : both) {
        record.code = entry.code;
        // The code is streamed as int so a failure prints its number instead of a raw uint8_t
        // character.
        EXPECT_EQ(RatbagMapping::mappingOf(record), entry.mapping) << int(entry.code);
        EXPECT_EQ(RatbagMapping::codeOf(entry.mapping), entry.code) << int(entry.code);
    }
    // Shown, never written: the interface has no room for the shift level,
    // and the mouse performs nothing for the wheel's left and right.
    for (const auto& [code, function] :
         {std::pair{common::kCodeDpiShift, special::kResolutionAlternate},
          std::pair{common::kCodeScrollLeft, special::kWheelLeft},
          std::pair{common::kCodeScrollRight, special::kWheelRight}}) {
        record.code = code;
        // Only the value is compared; codeOf must refuse these specials even though mappingOf
        // produces them.
        EXPECT_EQ(RatbagMapping::mappingOf(record).value, function);
        EXPECT_FALSE(RatbagMapping::codeOf({ActionType::Special, function})) << function;
    }
    // Functions with no counterpart all collapse to the same special unknown value, so they cannot
    // be told apart once read.
    for (const uint8_t other : {common::kCodeCopy, common::kCodeMute, common::kCodeMacro,
                                common::kCodeKey, common::kCodeRapidFire}) {
        record.code = other;
        EXPECT_EQ(RatbagMapping::mappingOf(record),
                  (Mapping{ActionType::Special, special::kUnknown}))
            << int(other);
    }
    // codeOf must reject button 6, any macro and a special value past those listed, since no code
    // matches them.
    for (const Mapping& none : {Mapping{ActionType::Button, 6}, Mapping{ActionType::Macro, 0},
                                Mapping{ActionType::Special, special::kUnknown + 6}}) {
        EXPECT_FALSE(RatbagMapping::codeOf(none));
    }
}

TEST(RatbagMapping, KeysAndMacrosReadAsTheInterfacesMacros) {
    const struct {
        uint8_t usage;
        uint32_t key;
    } keys[] = {{0x04, KEY_A},         {0x1D, KEY_Z},   {0x1E, KEY_1},       {0x27, KEY_0},
                {0x28, KEY_ENTER},     {0x3A, KEY_F1},  {0x45, KEY_F12},     {0x4C, KEY_DELETE},
                {0x52, KEY_UP},        {0x62, KEY_KP0}, {0x65, KEY_COMPOSE}, {0xE0, KEY_LEFTCTRL},
                {0xE7, KEY_RIGHTMETA}, {0x00, 0},       {0x66, 0},           {0xE8, 0}};
    for (const auto& k : keys) {
        // The rows pair keyboard usages with Linux key codes; usages 0x00, 0x66 and 0xE8 have no
        // key and must read as 0.
        EXPECT_EQ(RatbagKeys::linuxKeyOfUsage(k.usage), k.key) << int(k.usage);
    }

    // Walks all 256 usages: each one that has a key must map back to itself, except the one that
    // shares its key.
    for (int usage = 0; usage <= 0xFF; ++usage) {
        const uint32_t key = RatbagKeys::linuxKeyOfUsage(uint8_t(usage));
        // 0x32 (the non-US hash key) shares its key with the backslash.
        if (key != 0 && usage != 0x32) {
            EXPECT_EQ(RatbagKeys::usageOfLinuxKey(key), usage) << usage;
        }
    }
    // A key with no usage, such as KEY_MUTE, gives no usage rather than 0.
    EXPECT_FALSE(RatbagKeys::usageOfLinuxKey(KEY_MUTE));

    // Only one key's press and release is a key the mouse keeps as such.
    using Steps = std::vector<MacroStep>;
    // Only the first row qualifies; the others fail by a lone press, a different key released,
    // release before press, a wait, a key with no usage, or two strokes.
    const struct {
        Steps steps;
        std::optional<uint8_t> usage;
    } strokes[] = {
        {{{MacroStep::KeyPress, KEY_A}, {MacroStep::KeyRelease, KEY_A}}, 0x04},
        {{{MacroStep::KeyPress, KEY_A}}, std::nullopt},
        {{{MacroStep::KeyPress, KEY_A}, {MacroStep::KeyRelease, KEY_B}}, std::nullopt},
        {{{MacroStep::KeyRelease, KEY_A}, {MacroStep::KeyPress, KEY_A}}, std::nullopt},
        {{{MacroStep::KeyPress, KEY_A}, {MacroStep::Wait, 30}}, std::nullopt},
        {{{MacroStep::KeyPress, KEY_MUTE}, {MacroStep::KeyRelease, KEY_MUTE}}, std::nullopt},
        {{{MacroStep::KeyPress, KEY_A},
          {MacroStep::KeyRelease, KEY_A},
          {MacroStep::KeyPress, KEY_A},
          {MacroStep::KeyRelease, KEY_A}},
         std::nullopt},
    };
    for (const auto& stroke : strokes) {
        // The step count labels which row failed.
        EXPECT_EQ(RatbagKeys::singleKeyOf(stroke.steps), stroke.usage) << stroke.steps.size();
    }

    common::ButtonAssignment record{};
    record.code = common::kCodeKey;
    record.setByte5(0x05);  // B
    // A key record becomes the press and release of its usage, here 0x05 read as KEY_B; the empty
    // reader shows that a key needs no macro lookup.
    const auto stroke = RatbagMapping::macroSteps(record, {});
    ASSERT_TRUE(stroke);
    EXPECT_EQ(*stroke, (std::vector<MacroStep>{{MacroStep::KeyPress, KEY_B},
                                               {MacroStep::KeyRelease, KEY_B}}));

    // A macro by name: its key events and waits; a mouse button in it has no
    // counterpart, so the whole macro shows as unknown.
    record.code = common::kCodeMacro;
    // This name is what macroSteps hands to the reader, which checks that it arrives unchanged.
    record.setMacro("copy-paste");
    const common::MacroEvent keysAndWait[] = {
        common::MacroEvent::key(0xE0, true), common::MacroEvent::key(0x06, true),
        common::MacroEvent::delay(120), common::MacroEvent::key(0x06, false),
        common::MacroEvent::key(0xE0, false)};
    const auto read = [&](const QString& name) -> std::optional<std::vector<MacroStep>> {
        EXPECT_EQ(name, "copy-paste");
        // The reader converts the five events; usages 0xE0 and 0x06 become KEY_LEFTCTRL and KEY_C,
        // and the delay of 120 becomes a wait of 120, in the same order.
        return RatbagKeys::macro(keysAndWait, 5);
    };
    EXPECT_EQ(*RatbagMapping::macroSteps(record, read),
              (std::vector<MacroStep>{{MacroStep::KeyPress, KEY_LEFTCTRL},
                                      {MacroStep::KeyPress, KEY_C},
                                      {MacroStep::Wait, 120},
                                      {MacroStep::KeyRelease, KEY_C},
                                      {MacroStep::KeyRelease, KEY_LEFTCTRL}}));
    const common::MacroEvent withButton[] = {common::MacroEvent::key(0x06, true),
                                             common::MacroEvent::button(1, true)};
    // A single button event makes the whole conversion fail instead of dropping that event.
    EXPECT_FALSE(RatbagKeys::macro(withButton, 2));
    record.code = common::kCodeCopy;
    // A host-action code yields no steps even when a reader is given.
    EXPECT_FALSE(RatbagMapping::macroSteps(record, read)) << "a host action is not a macro";
}

TEST(RatbagMapping, LightingReadsAsTheInterfacesModesColourBrightnessAndDuration) {
    common::MouseSettings s{};
    // Factory values first, then only the lighting fields change, so the other settings cannot
    // affect what ledOf returns.
    s.setDefaults();
    s.ledStateOn = 1;
    // The colour packs red low, green middle and blue high: 0x80FF00 gives red 0, green 255 and
    // blue 128, as checked below.
    s.ledColor = 0x80FF00;  // red in the low byte
    s.ledModes[0].level = 6;
    s.ledModes[0].speed = 8;
    const struct {
        int on, mode;
        LedMode shown;
    } modes[] = {{0, 1, LedMode::Off},   {1, 1, LedMode::On}, {1, 2, LedMode::Breathing},
                 {1, 3, LedMode::Cycle}, {1, 4, LedMode::On}, {1, -1, LedMode::On}};
    for (const auto& m : modes) {
        s.ledStateOn = m.on;
        s.ledMode = m.mode;
        // Light off wins over any mode; modes 2 and 3 show as breathing and cycle, while mode 4
        // and the out-of-range -1 fall back to On.
        EXPECT_EQ(RatbagMapping::ledOf(s).mode, m.shown) << m.on << " " << m.mode;
        if (m.shown != LedMode::Off) {
            // windowModeOf reverses the map, so On reads back as mode 1: modes 4 and -1 do not
            // survive the round trip.
            EXPECT_EQ(RatbagMapping::windowModeOf(m.shown),
                      m.mode == 4 || m.mode == -1 ? 1 : m.mode);
        }
    }
    const LedState led = RatbagMapping::ledOf(s);
    EXPECT_EQ((std::array{led.red, led.green, led.blue}), (std::array{0u, 255u, 128u}));
    EXPECT_EQ(RatbagMapping::colourOf(0, 255, 128), 0x80FF00);
    // After the loop the light is on with level 6 and speed 8, which must read as brightness 255
    // and a duration of 1000 ms.
    EXPECT_EQ(led.brightness, 255u);
    EXPECT_EQ(led.durationMs, 1000u);

    // Every level and speed comes back from its own value, and values
    // between go to the nearest.
    for (int level = 1; level <= 6; ++level) {
        EXPECT_EQ(RatbagMapping::levelOfBrightness(RatbagMapping::brightnessOfLevel(level)), level);
    }
    // Out-of-range brightness clamps: 0 reads as level 1 and 100000 as level 6, while 130 lies
    // nearest level 4.
    EXPECT_EQ(RatbagMapping::levelOfBrightness(0), 1);
    EXPECT_EQ(RatbagMapping::levelOfBrightness(130), 4);
    EXPECT_EQ(RatbagMapping::levelOfBrightness(100000), 6);
    for (int speed = 0; speed <= 8; ++speed) {
        EXPECT_EQ(RatbagMapping::speedOfDuration(RatbagMapping::durationOfSpeed(speed)), speed);
    }
    // Duration falls as speed rises, so 10000 ms clamps to speed 1 and 1 ms to speed 8; speed 0
    // only comes back from its own duration.
    EXPECT_EQ(RatbagMapping::speedOfDuration(10000), 1) << "the longest is the slowest";
    EXPECT_EQ(RatbagMapping::speedOfDuration(1), 8);
}

TEST(RatbagObjects, EveryPathNamesOneObjectAndOthersNone) {
    const std::vector<Node> nodes = RatbagObjects::all();
    // Manager, device, and per profile itself, 6 stages, 9 buttons, 1 LED.
    EXPECT_EQ(nodes.size(), 2u + 5u * (1 + 6 + 9 + 1));
    for (const Node& node : nodes) {
        // parse(path()) must return the same node, so no two nodes can share a path.
        EXPECT_EQ(Node::parse(node.path()), node) << node.path().toStdString();
    }
    // The lists name each child once.
    common::MouseSettings s{};
    s.setDefaults();
    // Returns the text of the named property, or an empty string when the node does not list it.
    auto listed = [&](const Node& node, const char* name) {
        for (const Property& property : RatbagObjects::properties(node, s)) {
            if (property.name == QLatin1String(name)) {
                return property.text;
            }
        }
        return QString();
    };
    QStringList profiles, stages;
    for (int i = 0; i < 5; ++i) {
        // The device's list must hold the five profile paths, indices 0 to 4, comma-joined in
        // order.
        profiles << Node{Node::Kind::Profile, i, 0}.path();
    }
    for (int i = 0; i < 6; ++i) {
        // The stages listed under profile index 3 carry that same profile index in their own
        // paths.
        stages << Node{Node::Kind::Resolution, 3, i}.path();
    }
    EXPECT_EQ(listed({Node::Kind::Device, 0, 0}, "Profiles"), profiles.join(','));
    EXPECT_EQ(listed({Node::Kind::Profile, 3, 0}, "Resolutions"), stages.join(','));
    // Each of these must fail to parse: the device path without the mouse's name, profile 5, stage
    // 6, button 9 and LED 1 past their last index, an extra segment, a zero-padded index and a
    // missing index.
    for (const char* path :
         {"/org/freedesktop/ratbag1/device", "/org/freedesktop/ratbag1/device/tx90r4/p5",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/r6",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/b9",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/l1",
          "/org/freedesktop/ratbag1/device/tx90r4/p0/r0/x",
          "/org/freedesktop/ratbag1/device/tx90r4/p00",
          "/org/freedesktop/ratbag1/device/tx90r4/p"}) {
        EXPECT_FALSE(Node::parse(QString::fromLatin1(path))) << path;
    }
}

}  // namespace
}  // namespace tx::test
