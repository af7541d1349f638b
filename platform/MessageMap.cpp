/*
 * Keeps handlers in a vector searched in order. bind replaces or appends, find returns the first
 * match, and dispatch runs it.
 */
#include "platform/MessageMap.h"

namespace tx::platform {

void MessageMap::bind(uint32_t message, MessageHandler handler) {
    for (auto& [number, existing] : handlers_) {
        if (number == message) {
            existing = std::move(handler);
            return;
        }
    }
    handlers_.emplace_back(message, std::move(handler));
}

bool MessageMap::contains(uint32_t message) const {
    return find(message) != nullptr;
}

int64_t MessageMap::dispatch(uint32_t message, int64_t wParam, int64_t lParam) const {
    const MessageHandler* handler = find(message);
    // A number bound to an empty std::function also yields 0, instead of throwing
    // bad_function_call.
    return handler && *handler ? (*handler)(wParam, lParam) : 0;
}

const MessageHandler* MessageMap::find(uint32_t message) const {
    for (const auto& [number, handler] : handlers_) {
        if (number == message) {
            return &handler;
        }
    }
    return nullptr;
}

}  // namespace tx::platform
