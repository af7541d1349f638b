#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tx::platform {

using MessageHandler = std::function<int64_t(int64_t wParam, int64_t lParam)>;

// Binds message numbers to handlers, as a window's message map does.
class MessageMap {
public:
    // A later binding of the same number replaces the earlier one.
    void bind(uint32_t message, MessageHandler handler);
    bool contains(uint32_t message) const;
    // Runs the bound handler and returns its result; 0 when nothing is bound.
    int64_t dispatch(uint32_t message, int64_t wParam, int64_t lParam) const;

private:
    const MessageHandler* find(uint32_t message) const;

    // Few entries per window: a flat vector beats hashing.
    std::vector<std::pair<uint32_t, MessageHandler>> handlers_;
};

}  // namespace tx::platform
