/*
 * Records each key event with the injector's clock time instead of sending it.
 */
#include "RecordingKeyInjector.h"

namespace tx::service {

void RecordingKeyInjector::keybdEvent(uint8_t virtualKey, uint8_t scanCode, uint32_t flags,
                                      uintptr_t extraInfo) {
    events_.push_back({virtualKey, scanCode, flags, extraInfo, clock_.now()});
}

}  // namespace tx::service
