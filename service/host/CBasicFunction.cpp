/*
 * Turns host function codes into actions, most of them played as synthetic two-key chords.
 * perform() looks the code up in a fixed table of code and member-function pairs and runs the
 * match. The lock action goes to SessionLock instead of the keys. chord() sends four events
 * through the borrowed KeyInjector, paced on the borrowed DeadlineClock.
 */
#include "service/host/CBasicFunction.h"

#include "common/ButtonFunction.h"
#include "service/host/SessionLock.h"

namespace tx::service {

namespace {

// Windows virtual keys of the chords. Ctrl is the side-neutral code, Alt and
// Windows the left-hand ones; letters are their upper-case character codes.
constexpr uint8_t kVkTab = 0x09;
constexpr uint8_t kVkControl = 0x11;
constexpr uint8_t kVkLeftWindows = 0x5B;
constexpr uint8_t kVkF4 = 0x73;
constexpr uint8_t kVkLeftAlt = 0xA4;

// Every event carries the extended flag, letters included, as the desktop
// software this mirrors always sent them.
constexpr uint32_t kPress = kKeyEventExtendedKey;
// A release is the same extended flag with key-up added.
constexpr uint32_t kRelease = kKeyEventExtendedKey | kKeyEventKeyUp;

}  // namespace

bool CBasicFunction::perform(uint8_t code) {
    struct Action {
        uint8_t code;
        void (CBasicFunction::*run)();
    };
    // To add an action, add a member and an entry here; any code missing from the table makes
    // perform() return false with nothing sent.
    static constexpr Action kActions[] = {
        {tx::common::kCodeCut, &CBasicFunction::cut},
        {tx::common::kCodeCopy, &CBasicFunction::copy},
        {tx::common::kCodePaste, &CBasicFunction::paste},
        {tx::common::kCodeUndo, &CBasicFunction::undo},
        {tx::common::kCodeSelectAll, &CBasicFunction::selectAll},
        {tx::common::kCodeFind, &CBasicFunction::find},
        {tx::common::kCodeNew, &CBasicFunction::newItem},
        {tx::common::kCodePrint, &CBasicFunction::print},
        {tx::common::kCodeSave, &CBasicFunction::save},
        {tx::common::kCodeSwapWindows, &CBasicFunction::swapWindows},
        {tx::common::kCodeCloseWindow, &CBasicFunction::closeWindows},
        {tx::common::kCodeLockPc, &CBasicFunction::lockPc},
        {tx::common::kCodeOpenExplorer, &CBasicFunction::openExplorer},
        {tx::common::kCodeRun, &CBasicFunction::run},
        {tx::common::kCodeShowDesktop, &CBasicFunction::showDesktop},
    };
    // The scan is linear over the fifteen entries and the first entry with a matching code runs,
    // so a code listed twice would only ever reach its earlier action.
    for (const Action& action : kActions) {
        if (action.code == code) {
            (this->*action.run)();
            return true;
        }
    }
    return false;
}

void CBasicFunction::cut() {
    chord(kVkControl, 'X');
}

void CBasicFunction::copy() {
    chord(kVkControl, 'C');
}

void CBasicFunction::paste() {
    chord(kVkControl, 'V');
}

void CBasicFunction::undo() {
    chord(kVkControl, 'Z');
}

void CBasicFunction::selectAll() {
    chord(kVkControl, 'A');
}

void CBasicFunction::find() {
    chord(kVkControl, 'F');
}

void CBasicFunction::newItem() {
    chord(kVkControl, 'N');
}

void CBasicFunction::print() {
    chord(kVkControl, 'P');
}

void CBasicFunction::save() {
    chord(kVkControl, 'S');
}

// One Tab while Alt is held: back to the previously active window, no more.
void CBasicFunction::swapWindows() {
    // Alt goes down first and is released last, so the window switcher sees exactly one Tab inside
    // the held Alt.
    chord(kVkLeftAlt, kVkTab);
}

void CBasicFunction::closeWindows() {
    chord(kVkLeftAlt, kVkF4);
}

void CBasicFunction::lockPc() {
    // This is the only action that sends no keys.
    SessionLock::start();
}

void CBasicFunction::openExplorer() {
    chord(kVkLeftWindows, 'E');
}

void CBasicFunction::run() {
    chord(kVkLeftWindows, 'R');
}

void CBasicFunction::showDesktop() {
    chord(kVkLeftWindows, 'D');
}

// Every deadline is measured from one start time, so with kPause at 50 ms the events fall at 0,
// 50, 100 and 150 ms. A slow keybdEvent shortens the next pause instead of delaying all later
// events.
void CBasicFunction::chord(uint8_t modifier, uint8_t key) {
    const platform::DeadlineClock::TimePoint start = clock_.now();
    keys_.keybdEvent(modifier, 0, kPress, 0);
    clock_.sleepUntil(start + kPause);
    keys_.keybdEvent(key, 0, kPress, 0);
    clock_.sleepUntil(start + 2 * kPause);
    keys_.keybdEvent(key, 0, kRelease, 0);
    clock_.sleepUntil(start + 3 * kPause);
    keys_.keybdEvent(modifier, 0, kRelease, 0);
}

}  // namespace tx::service
