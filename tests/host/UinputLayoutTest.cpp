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

XkbKeyLayout::Names names(const char* layout, const char* variant = "") {
    return {QString::fromLatin1(layout), QString::fromLatin1(variant), {}, {}};
}

// The key presses and releases in events, synchronisations left out once each
// event is seen to be followed by one.
std::vector<Event> keysIn(const std::vector<Event>& events) {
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

// The keys of one host action with the session's layout named so.
std::vector<Event> keysOf(uint8_t code, const XkbKeyLayout::Names& layout) {
    std::vector<Event> events;
    UinputKeyInjector injector(std::make_unique<RecordingSink>(events), [&] { return layout; });
    ManualClock clock;
    CBasicFunction(injector, clock).perform(code);
    return keysIn(events);
}

std::vector<Event> chord(uint16_t modifier, uint16_t key) {
    return {{EV_KEY, modifier, 1}, {EV_KEY, key, 1}, {EV_KEY, key, 0}, {EV_KEY, modifier, 0}};
}

TEST(UinputLayout, SelectAllInAFrenchLayoutPressesCtrlAndTheKeyThatTypesA) {
    ASSERT_TRUE(XkbKeyLayout::fromNames(names("fr")).compiled()) << "no XKB data (xkb-data)";
    EXPECT_EQ(keysOf(0x44, names("fr")), chord(KEY_LEFTCTRL, KEY_Q));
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
        ASSERT_TRUE(XkbKeyLayout::fromNames(names(c.layout, c.variant)).compiled()) << c.layout;
        EXPECT_EQ(keysOf(c.code, names(c.layout, c.variant)), chord(c.modifier, c.key))
            << c.layout << " " << c.variant;
    }
}

TEST(UinputLayout, AnUnknownLayoutKeepsTheUsPlaces) {
    EXPECT_FALSE(XkbKeyLayout::fromNames(names("no-such-layout")).compiled());
    EXPECT_EQ(keysOf(0x44, names("no-such-layout")), chord(KEY_LEFTCTRL, KEY_A));
    EXPECT_EQ(keysOf(0x52, names("no-such-layout")), std::vector<Event>{});  // locking
}

// The user switches layouts (a French and a US input source): each chord
// takes the layout of its moment, and a key pressed under one layout is
// released as the same key under the next.
TEST(UinputLayout, ChordsFollowTheUsersLayoutSwitches) {
    std::vector<Event> events;
    XkbKeyLayout::Names current = names("fr");
    UinputKeyInjector injector(std::make_unique<RecordingSink>(events), [&] { return current; });
    ManualClock clock;

    CBasicFunction(injector, clock).perform(0x44);
    EXPECT_EQ(keysIn(events), chord(KEY_LEFTCTRL, KEY_Q));
    events.clear();
    current = names("us");
    CBasicFunction(injector, clock).perform(0x44);
    EXPECT_EQ(keysIn(events), chord(KEY_LEFTCTRL, KEY_A)) << "not Ctrl+Q: that quits programs";

    events.clear();
    current = names("fr");
    injector.keybdEvent('A', 0, 1, 0);
    current = names("us");
    injector.keybdEvent('A', 0, 3, 0);
    EXPECT_EQ(keysIn(events), (std::vector<Event>{{EV_KEY, KEY_Q, 1}, {EV_KEY, KEY_Q, 0}}));
}

}  // namespace
