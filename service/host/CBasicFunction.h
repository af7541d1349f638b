#pragma once

#include "platform/DeadlineClock.h"
#include "service/host/KeyInjector.h"

#include <chrono>
#include <cstdint>

namespace tx::service {

// The host functions a mouse button can announce: editing shortcuts, window
// commands and locking the session. Holds nothing between calls; the service
// makes one for each input report that asks for an action, on the thread that
// delivered the report, and every action runs to completion there (a chord
// blocks that thread for its 150 ms).
class CBasicFunction {
public:
    static constexpr std::chrono::milliseconds kPause{50};

    CBasicFunction(KeyInjector& keys, platform::DeadlineClock& clock)
        : keys_(keys), clock_(clock) {}

    // Runs the action of a host function code (the button function codes
    // kCodeCut..kCodeShowDesktop); false, with nothing done, for a code that
    // names none (0x17 and 0x18 are profile steps, not actions).
    bool perform(uint8_t code);

    void cut();
    void copy();
    void paste();
    void undo();
    void selectAll();
    void find();
    void newItem();
    void print();
    void save();
    void swapWindows();
    void closeWindows();
    void lockPc();
    void openExplorer();
    void run();
    void showDesktop();

private:
    // Modifier down, key down, key up, modifier up, with a pause after each of
    // the first three. Every key touched is released before it returns.
    void chord(uint8_t modifier, uint8_t key);

    KeyInjector& keys_;
    platform::DeadlineClock& clock_;
};

}  // namespace tx::service
