#include "platform/MessageReceiver.h"

#include "platform/MessageEvent.h"
#include "platform/StandardMessages.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tx::platform {

namespace {

// Delivers queued MessageEvents of its parent to the parent's receiver.
class MessageFilter : public QObject {
public:
    MessageFilter(QObject* parent, MessageReceiver* receiver)
        : QObject(parent), receiver_(receiver) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == MessageEvent::eventType()) {
            const auto* message = static_cast<MessageEvent*>(event);
            receiver_->windowProc(message->message(), message->wParam(), message->lParam());
            return true;
        }
        return false;
    }

private:
    MessageReceiver* receiver_;
};

}  // namespace

MessageReceiver::MessageReceiver(QObject* self)
    : self_(self), filter_(new MessageFilter(self, this)) {
    self_->installEventFilter(filter_);
}

MessageReceiver::~MessageReceiver() {
    // The derived QObject part is being torn down after us; make sure no
    // queued message reaches a half-destroyed receiver.
    self_->removeEventFilter(filter_);
    delete filter_;
}

int64_t MessageReceiver::windowProc(uint32_t message, int64_t wParam, int64_t lParam) {
    if (map_.contains(message)) {
        return map_.dispatch(message, wParam, lParam);
    }
    if (message == WM_CLOSE) {
        // A window closes as the user would close it (its close slot, through
        // the meta-object system so this layer needs no widgets); a
        // windowless receiver quits.
        if (self_->isWidgetType()) {
            QMetaObject::invokeMethod(self_, "close", Qt::DirectConnection);
        } else {
            QCoreApplication::quit();
        }
    } else if (message == WM_QUIT) {
        QCoreApplication::quit();
    }
    return 0;
}

MessageReceiver* MessageReceiver::of(QObject* object) {
    // Receivers derive from both QObject and this class: a cross-cast finds us.
    return dynamic_cast<MessageReceiver*>(object);
}

void postMessage(QObject* receiver, uint32_t message, int64_t wParam, int64_t lParam) {
    if (receiver) {
        QCoreApplication::postEvent(receiver, new MessageEvent(message, wParam, lParam));
    }
}

int64_t sendMessage(QObject* receiver, uint32_t message, int64_t wParam, int64_t lParam) {
    MessageReceiver* target = MessageReceiver::of(receiver);
    return target ? target->windowProc(message, wParam, lParam) : 0;
}

}  // namespace tx::platform
