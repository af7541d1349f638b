#pragma once

#include <cstdint>

namespace tx::common {

// One three-byte macro event, as stored in macro files and in the mouse.
struct MacroEvent {
    enum Kind : uint8_t {
        kKeyDown = 0x84,     // a: HID usage
        kKeyUp = 0x04,       // a: HID usage
        kButtonDown = 0x81,  // a: 1 left, 2 right, 4 middle
        kButtonUp = 0x01,
        kMove = 0x02,   // a, b: signed x, y steps (negative: left, up)
        kDelay = 0x06,  // a, b: little-endian count of 10 ms units
    };
    static constexpr uint8_t kPressedFlag = 0x80;

    uint8_t kind;
    uint8_t a;
    uint8_t b;

    static MacroEvent key(uint8_t usage, bool pressed) {
        return {uint8_t(pressed ? kKeyDown : kKeyUp), usage, 0};
    }
    static MacroEvent button(uint8_t button, bool pressed) {
        return {uint8_t(pressed ? kButtonDown : kButtonUp), button, 0};
    }
    static MacroEvent move(int8_t dx, int8_t dy) { return {kMove, uint8_t(dx), uint8_t(dy)}; }
    // Milliseconds are stored in 10 ms units (rounded down, at most 65535).
    static MacroEvent delay(int milliseconds) {
        const int units = milliseconds <= 0            ? 0
                          : milliseconds / 10 > 0xFFFF ? 0xFFFF
                                                       : milliseconds / 10;
        return {kDelay, uint8_t(units & 0xFF), uint8_t(units >> 8)};
    }

    // The kind without the pressed flag: 4 key, 1 button, 2 move, 6 delay.
    uint8_t baseKind() const { return kind & ~kPressedFlag; }
    bool pressed() const { return (kind & kPressedFlag) != 0; }
    bool isEmpty() const { return kind == 0 && a == 0 && b == 0; }
    // FF FF FF: erased memory, where the events of a slot end.
    bool isErased() const { return kind == 0xFF && a == 0xFF && b == 0xFF; }
    // One of the six kinds the mouse plays.
    bool isKnown() const {
        switch (kind) {
            case kKeyDown:
            case kKeyUp:
            case kButtonDown:
            case kButtonUp:
            case kMove:
            case kDelay:
                return true;
            default:
                return false;
        }
    }
    int delayMilliseconds() const { return 10 * (a | b << 8); }
    int dx() const { return int8_t(a); }
    int dy() const { return int8_t(b); }
};
static_assert(sizeof(MacroEvent) == 3);

// The event block of a macro: 60 slots, events from slot 0, the rest zero.
struct MacroBlock {
    static constexpr int kEvents = 60;
    MacroEvent events[kEvents];

    // Events of a block read back from the mouse: the slots before the first
    // one that is all 0x00 or all 0xFF.
    int readBackCount() const {
        for (int i = 0; i < kEvents; ++i) {
            const MacroEvent& e = events[i];
            if (e.isEmpty() || e.isErased()) {
                return i;
            }
        }
        return kEvents;
    }
};
static_assert(sizeof(MacroBlock) == 180);

}  // namespace tx::common
