/*
 * Carries a message number and two 64-bit parameters through Qt's event queue, under one event
 * type shared by the whole process.
 */
#pragma once

#include <QEvent>
#include <cstdint>

namespace tx::platform {

// A numbered message travelling through Qt's event queue (a posted message).
class MessageEvent : public QEvent {
public:
    MessageEvent(uint32_t message, int64_t wParam, int64_t lParam)
        : QEvent(eventType()), message_(message), wParam_(wParam), lParam_(lParam) {}

    static QEvent::Type eventType() {
        // The function-local static registers the type once, on the first call, so each event and
        // each filter comparing with eventType() see one value.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    uint32_t message() const { return message_; }
    int64_t wParam() const { return wParam_; }
    int64_t lParam() const { return lParam_; }

private:
    uint32_t message_;
    int64_t wParam_;
    int64_t lParam_;
};

}  // namespace tx::platform
