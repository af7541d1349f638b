#pragma once

#include "platform/DeadlineClock.h"
#include "service/host/KeyInjector.h"

#include <vector>

namespace tx::service {

// Keeps every event it is given, stamped with the time of the clock it was
// made with, instead of touching the desktop.
class RecordingKeyInjector : public KeyInjector {
public:
    struct Event {
        uint8_t virtualKey;
        uint8_t scanCode;
        uint32_t flags;
        uintptr_t extraInfo;
        platform::DeadlineClock::TimePoint time;
    };

    explicit RecordingKeyInjector(platform::DeadlineClock& clock) : clock_(clock) {}

    void keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                    uintptr_t extraInfo) override;
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    platform::DeadlineClock& clock_;
    std::vector<Event> events_;
};

}  // namespace tx::service
