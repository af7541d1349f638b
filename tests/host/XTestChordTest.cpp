// Under Xvfb: a second X client watching XInput2 raw key events on the root
// window sees the chords that XTestKeyInjector sends, in order.
#include "ManualClock.h"
#include "platform/DeadlineClock.h"
#include "service/host/CBasicFunction.h"
#include "service/host/XTestKeyInjector.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using tx::service::CBasicFunction;
using tx::service::XTestKeyInjector;

namespace {

struct RawKey {
    bool press;
    int keycode;
    Time time;  // server milliseconds
};

// An independent client that selects raw key events on the root window.
class RawKeyWatcher {
public:
    RawKeyWatcher() : display_(XOpenDisplay(nullptr)) {
        if (!display_) {
            return;
        }
        int event = 0, error = 0, major = 2, minor = 2;
        if (!XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error) ||
            XIQueryVersion(display_, &major, &minor) != Success) {
            return;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
        ready_ = true;
    }
    ~RawKeyWatcher() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    bool ready() const { return ready_; }
    int keycode(unsigned long keysym) const { return XKeysymToKeycode(display_, keysym); }

    // The next `count` raw key events, or fewer when none comes for 5 s.
    std::vector<RawKey> take(size_t count) {
        std::vector<RawKey> keys;
        while (keys.size() < count) {
            if (!XPending(display_)) {
                pollfd fd{ConnectionNumber(display_), POLLIN, 0};
                if (poll(&fd, 1, 5000) <= 0) {
                    break;
                }
            }
            XEvent event;
            XNextEvent(display_, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode_ ||
                !XGetEventData(display_, cookie)) {
                continue;
            }
            const auto* raw = static_cast<XIRawEvent*>(cookie->data);
            if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
                keys.push_back({cookie->evtype == XI_RawKeyPress, raw->detail, raw->time});
            }
            XFreeEventData(display_, cookie);
        }
        return keys;
    }

private:
    Display* display_;
    int opcode_ = 0;
    bool ready_ = false;
};

struct ChordKeys {
    uint8_t code;
    unsigned long modifier;
    unsigned long key;
};

constexpr ChordKeys kChords[] = {
    {0x40, XK_Control_L, XK_x}, {0x41, XK_Control_L, XK_c}, {0x42, XK_Control_L, XK_v},
    {0x43, XK_Control_L, XK_z}, {0x44, XK_Control_L, XK_a}, {0x45, XK_Control_L, XK_f},
    {0x46, XK_Control_L, XK_n}, {0x47, XK_Control_L, XK_p}, {0x48, XK_Control_L, XK_s},
    {0x50, XK_Alt_L, XK_Tab},   {0x51, XK_Alt_L, XK_F4},    {0x53, XK_Super_L, XK_e},
    {0x54, XK_Super_L, XK_r},   {0x55, XK_Super_L, XK_d},
};

class XTestChordTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(watcher_.ready()) << "no X display with XInput 2.2";
        injector_ = XTestKeyInjector::create();
        ASSERT_TRUE(injector_) << "no XTest";
    }

    void expectChord(const std::vector<RawKey>& keys, const ChordKeys& chord) {
        const int modifier = watcher_.keycode(chord.modifier);
        const int key = watcher_.keycode(chord.key);
        ASSERT_NE(modifier, 0);
        ASSERT_NE(key, 0);
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_TRUE(keys[0].press && keys[0].keycode == modifier);
        EXPECT_TRUE(keys[1].press && keys[1].keycode == key);
        EXPECT_TRUE(!keys[2].press && keys[2].keycode == key);
        EXPECT_TRUE(!keys[3].press && keys[3].keycode == modifier);
    }

    RawKeyWatcher watcher_;
    std::unique_ptr<XTestKeyInjector> injector_;
};

TEST_F(XTestChordTest, EveryChordReachesTheServerInOrder) {
    tx::test::ManualClock clock;  // order only: the pauses are checked below
    for (const ChordKeys& chord : kChords) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(chord.code));
        CBasicFunction(*injector_, clock).perform(chord.code);
        expectChord(watcher_.take(4), chord);
    }
}

// One chord on the real clock: the server sees the pauses between the events
// (a generous lower bound; how late they may come is the benchmark's matter).
// A clock that, at each pause, notes how many of the chord's events the
// server has already delivered: every event must reach the server before the
// pause that follows it, or the pauses would be lost in one late flush.
class PauseProbeClock : public tx::platform::DeadlineClock {
public:
    explicit PauseProbeClock(RawKeyWatcher& watcher) : watcher_(watcher) {}
    TimePoint now() override { return now_; }
    void sleepUntil(TimePoint deadline) override {
        const std::vector<RawKey> arrived = watcher_.take(1);
        seen_.insert(seen_.end(), arrived.begin(), arrived.end());
        deliveredAtPause.push_back(seen_.size());
        now_ = std::max(now_, deadline);
    }
    std::vector<RawKey> rest(size_t total) {
        std::vector<RawKey> more = watcher_.take(total - seen_.size());
        seen_.insert(seen_.end(), more.begin(), more.end());
        return seen_;
    }
    std::vector<size_t> deliveredAtPause;

private:
    RawKeyWatcher& watcher_;
    TimePoint now_{};
    std::vector<RawKey> seen_;
};

TEST_F(XTestChordTest, EachEventReachesTheServerBeforeThePauseAfterIt) {
    PauseProbeClock clock(watcher_);
    CBasicFunction(*injector_, clock).selectAll();
    expectChord(clock.rest(4), kChords[4]);
    EXPECT_EQ(clock.deliveredAtPause, (std::vector<size_t>{1, 2, 3}));
}

// With a French AZERTY layout the key that types "a" sits where a US
// keyboard has Q: SELECTALL must press that key, as the user's Ctrl+A does.
TEST_F(XTestChordTest, ChordIsTheShortcutOfTheUsersLayout) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode usA = KeyCode(30 + 8);  // Linux KEY_A, KEY_Q
    const KeyCode usQ = KeyCode(16 + 8);
    int perCode = 0;
    KeySym* old = XGetKeyboardMapping(display, usQ, usA - usQ + 1, &perCode);
    ASSERT_NE(old, nullptr);
    const std::vector<KeySym> before(old, old + perCode * (usA - usQ + 1));
    XFree(old);
    std::vector<KeySym> azerty = before;
    std::fill(azerty.begin(), azerty.begin() + perCode, NoSymbol);
    std::fill(azerty.end() - perCode, azerty.end(), NoSymbol);
    azerty[0] = XK_a;                        // at Q
    azerty[azerty.size() - perCode] = XK_q;  // at A
    XChangeKeyboardMapping(display, usQ, perCode, azerty.data(), usA - usQ + 1);
    XSync(display, False);

    tx::test::ManualClock clock;
    CBasicFunction(*injector_, clock).selectAll();
    const std::vector<RawKey> keys = watcher_.take(4);

    XChangeKeyboardMapping(display, usQ, perCode, const_cast<KeySym*>(before.data()),
                           usA - usQ + 1);
    XSync(display, False);
    XCloseDisplay(display);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].keycode, usQ);
    EXPECT_EQ(keys[2].keycode, usQ);
}

}  // namespace
