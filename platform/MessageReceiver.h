#pragma once

#include "platform/MessageMap.h"

#include <QObject>
#include <cstdint>

namespace tx::platform {

// Mixin for any QObject or QWidget that receives numbered messages. Derive
// from the Qt class first, then from this, and pass `this`:
//
//     class CQuenzaDlg : public QDialog, public platform::MessageReceiver {
//         CQuenzaDlg() : MessageReceiver(this) { messageMap().bind(0x505, ...); }
//     };
//
// Posted messages (postMessage) arrive through Qt's event queue in order;
// sent messages (sendMessage) call windowProc directly.
class MessageReceiver {
public:
    explicit MessageReceiver(QObject* self);
    virtual ~MessageReceiver();
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;

    MessageMap& messageMap() { return map_; }
    QObject* receiverObject() const { return self_; }

    // Runs the message map; unbound WM_CLOSE closes a widget (or quits a
    // windowless receiver), unbound WM_QUIT ends the event loop, anything
    // else unbound returns 0.
    virtual int64_t windowProc(uint32_t message, int64_t wParam, int64_t lParam);

    // The receiver behind a QObject, or nullptr.
    static MessageReceiver* of(QObject* object);

private:
    QObject* self_;
    QObject* filter_;
    MessageMap map_;
};

// Queue a message for the receiver's thread; the caller does not wait.
void postMessage(QObject* receiver, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);
// Run the receiver's handler now, on the calling thread; 0 for a non-receiver.
int64_t sendMessage(QObject* receiver, uint32_t message, int64_t wParam = 0, int64_t lParam = 0);

}  // namespace tx::platform
