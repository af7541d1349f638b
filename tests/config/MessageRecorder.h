/*
 * Test parent window that keeps every message delivered to its windowProc, in arrival order; a
 * test reads the whole list or filters it by message id, and clears messages itself between
 * checks.
 */
#pragma once

#include "platform/MessageReceiver.h"

#include <QWidget>
#include <cstdint>
#include <vector>

namespace tx::test {

// A parent window that records every message its controls send or post.
class MessageRecorder : public QWidget, public platform::MessageReceiver {
public:
    struct Message {
        uint32_t message;
        int64_t wParam;
        int64_t lParam;
    };

    MessageRecorder() : MessageReceiver(this) {}

    int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam) override {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
    // Returns copies of the matching messages in arrival order, or an empty vector.
    std::vector<Message> of(uint32_t message) const {
        std::vector<Message> out;
        for (const Message& m : messages) {
            if (m.message == message) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::vector<Message> messages;
};

}  // namespace tx::test
