// The uinput key path: chords become the key codes of the session's layout,
// recorded where the virtual keyboard would receive them (no /dev/uinput
// needed). The layouts come from the system's keyboard data.
#include "ManualClock.h"
#include "service/host/CBasicFunction.h"
#include "service/host/InputEventSink.h"
#include "service/host/UinputKeyInjector.h"
#include "service/host/XkbKeyLayout.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <vector>

using tx::service::CBasicFunction;
using tx::service::InputEventSink;
using tx::service::UinputKeyInjector;
using tx::service::XkbKeyLayout;
using tx::test::ManualClock;

namespace {

struct Event {
    uint16_t type, code;
    int32_t value;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "(" << e.type << ", " << e.code << ", " << e.value << ")";
}

class RecordingSink : public InputEventSink {
public:
    explicit RecordingSink(std::vector<Event>& events) : events_(events) {}
    void write(uint16_t type, uint16_t code, int32_t value) override {
        events_.push_back({type, code, value});
    }

private:
    std::vector<Event>& events_;
};

// The key presses and releases of one host action, synchronisations left out
// once each event is seen to be followed by one.
std::vector<Event> keysOf(uint8_t code, const XkbKeyLayout& layout) {
    std::vector<Event> events;
    UinputKeyInjector injector(std::make_unique<RecordingSink>(events), layout);
    ManualClock clock;
    CBasicFunction(injector, clock).perform(code);
    std::vector<Event> keys;
    for (size_t i = 0; i < events.size(); i += 2) {
        EXPECT_EQ(events[i].type, EV_KEY);
        EXPECT_LT(i + 1, events.size());
        if (i + 1 < events.size()) {
            EXPECT_EQ(events[i + 1], (Event{EV_SYN, SYN_REPORT, 0}));
        }
        keys.push_back(events[i]);
    }
    return keys;
}

std::vector<Event> chord(uint16_t modifier, uint16_t key) {
    return {{EV_KEY, modifier, 1}, {EV_KEY, key, 1}, {EV_KEY, key, 0}, {EV_KEY, modifier, 0}};
}

TEST(UinputLayout, SelectAllInAFrenchLayoutPressesCtrlAndTheKeyThatTypesA) {
    const XkbKeyLayout french = XkbKeyLayout::fromNames({QStringLiteral("fr"), {}, {}, {}});
    ASSERT_TRUE(french.compiled()) << "no XKB keyboard data (xkb-data)";
    EXPECT_EQ(keysOf(0x44, french), chord(KEY_LEFTCTRL, KEY_Q));
}

TEST(UinputLayout, ChordsFollowTheLayoutForLettersOnly) {
    const struct {
        const char* layout;
        const char* variant;
        uint8_t code;
        uint16_t modifier, key;
    } cases[] = {
        {"us", "", 0x44, KEY_LEFTCTRL, KEY_A},
        {"fr", "", 0x43, KEY_LEFTCTRL, KEY_W},        // "z" is in W's place
        {"de", "", 0x43, KEY_LEFTCTRL, KEY_Y},        // QWERTZ
        {"us", "dvorak", 0x41, KEY_LEFTCTRL, KEY_I},  // "c" on Dvorak
        {"fr", "", 0x51, KEY_LEFTALT, KEY_F4},        // not a character: same place
        {"fr", "", 0x50, KEY_LEFTALT, KEY_TAB},
        {"de", "", 0x53, KEY_LEFTMETA, KEY_E},  // "e" stays in place
    };
    for (const auto& c : cases) {
        const XkbKeyLayout layout = XkbKeyLayout::fromNames(
            {QString::fromLatin1(c.layout), QString::fromLatin1(c.variant), {}, {}});
        ASSERT_TRUE(layout.compiled()) << c.layout;
        EXPECT_EQ(keysOf(c.code, layout), chord(c.modifier, c.key)) << c.layout << " " << c.variant;
    }
}

TEST(UinputLayout, AnUnknownLayoutKeepsTheUsPlaces) {
    const XkbKeyLayout unknown =
        XkbKeyLayout::fromNames({QStringLiteral("no-such-layout"), {}, {}, {}});
    EXPECT_FALSE(unknown.compiled());
    EXPECT_EQ(keysOf(0x44, unknown), chord(KEY_LEFTCTRL, KEY_A));
    EXPECT_EQ(keysOf(0x52, unknown), std::vector<Event>{});  // locking types nothing
}

TEST(UinputLayout, TheKeyboardDeclaresEveryKeyItTypes) {
    const XkbKeyLayout french = XkbKeyLayout::fromNames({QStringLiteral("fr"), {}, {}, {}});
    const std::vector<uint16_t> keys = french.keys();
    for (int vk = 0; vk < 256; ++vk) {
        const uint16_t key = french.linuxKey(static_cast<uint8_t>(vk));
        if (key != 0) {
            EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), key)) << vk;
        }
    }
}

}  // namespace
