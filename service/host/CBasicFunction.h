#pragma once

#include "service/host/HostClock.h"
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
    // Host function codes as the input report carries them.
    enum Code : uint8_t {
        kCut = 0x40,
        kCopy = 0x41,
        kPaste = 0x42,
        kUndo = 0x43,
        kSelectAll = 0x44,
        kFind = 0x45,
        kNew = 0x46,
        kPrint = 0x47,
        kSave = 0x48,
        kSwapWindows = 0x50,
        kCloseWindows = 0x51,
        kLockPc = 0x52,
        kOpenExplorer = 0x53,
        kRun = 0x54,
        kShowDesktop = 0x55,
    };

    static constexpr std::chrono::milliseconds kPause{50};

    CBasicFunction(KeyInjector& keys, HostClock& clock) : keys_(keys), clock_(clock) {}

    // Runs the action of a host function code; false, with nothing done, for
    // a code that names none (0x17 and 0x18 are profile steps, not actions).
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
    HostClock& clock_;
};

}  // namespace tx::service
