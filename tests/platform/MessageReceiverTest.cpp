/*
 * Checks the in-process message layer: a widget that is also a MessageReceiver binds handlers in
 * its messageMap. postMessage queues a call for the event loop, while sendMessage runs the bound
 * handler at once and returns its result. Unbound messages and plain QObjects answer 0 and ignore
 * posts. A later binding replaces an earlier one. Without a binding, WM_CLOSE hides the widget. A
 * message queued for a receiver that is deleted before the loop runs is dropped.
 */
#include "platform/MessageReceiver.h"
#include "platform/StandardMessages.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>
#include <vector>

using namespace tx::platform;

namespace {

class Recorder : public QWidget, public MessageReceiver {
public:
    // Both messages get the same handler. It records (message, wParam, lParam) and returns ten
    // times wParam, so a send with wParam 5 answers 50.
    Recorder() : MessageReceiver(this) {
        for (uint32_t m : {0x446u, 0x501u}) {
            messageMap().bind(m, [this, m](int64_t w, int64_t l) {
                seen.push_back({m, w, l});
                return w * 10;
            });
        }
    }
    struct Seen {
        uint32_t message;
        int64_t wParam, lParam;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

}  // namespace

TEST(MessageReceiver, PostIsQueuedInOrderAndSendIsDirect) {
    Recorder r;
    postMessage(&r, 0x446, 1, 2);
    postMessage(&r, 0x501, 3, 4);
    EXPECT_TRUE(r.seen.empty()) << "a posted message must wait for the event loop";
    // The send overtakes the two queued posts and is recorded first. processEvents then delivers
    // the posts in the order they were posted, which gives the expected list of three.
    EXPECT_EQ(sendMessage(&r, 0x501, 5, 6), 50);
    ASSERT_EQ(r.seen.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.seen, (std::vector<Recorder::Seen>{{0x501, 5, 6}, {0x446, 1, 2}, {0x501, 3, 4}}));
}

TEST(MessageReceiver, UnboundMessagesAndNonReceivers) {
    Recorder r;
    EXPECT_EQ(sendMessage(&r, 0x999, 1, 1), 0);
    QObject plain;
    EXPECT_EQ(sendMessage(&plain, 0x446, 1, 1), 0);
    postMessage(&plain, 0x446, 1, 1);  // delivered and ignored, no crash
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.seen.empty());
}

TEST(MessageReceiver, LaterBindingReplacesEarlier) {
    MessageMap map;
    map.bind(1, [](int64_t, int64_t) { return 1; });
    map.bind(1, [](int64_t, int64_t) { return 2; });
    EXPECT_EQ(map.dispatch(1, 0, 0), 2);
    EXPECT_FALSE(map.contains(2));
}

TEST(MessageReceiver, CloseHidesTheWidgetUnlessBound) {
    Recorder r;
    r.show();
    ASSERT_TRUE(r.isVisible());
    // With no WM_CLOSE binding, the receiver's default hides the widget. A bound handler takes the
    // place of that default, so the second widget stays shown.
    sendMessage(&r, WM_CLOSE);
    EXPECT_FALSE(r.isVisible());

    Recorder bound;
    bool closed = false;
    bound.messageMap().bind(WM_CLOSE, [&](int64_t, int64_t) {
        closed = true;
        return 0;
    });
    bound.show();
    postMessage(&bound, WM_CLOSE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(bound.isVisible());
}

TEST(MessageReceiver, DestroyedReceiverGetsNoQueuedMessage) {
    int handled = 0;  // outlives the receiver, unlike its own record
    auto* doomed = new Recorder;
    doomed->messageMap().bind(0x446, [&handled](int64_t, int64_t) {
        ++handled;
        return 0;
    });
    Recorder survivor;
    postMessage(doomed, 0x446, 1, 1);
    postMessage(&survivor, 0x446, 2, 2);
    delete doomed;
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 0) << "a message queued for a destroyed receiver must be dropped";
    EXPECT_EQ(survivor.seen, (std::vector<Recorder::Seen>{{0x446, 2, 2}}))
        << "the queue was run, so the drop is not a delivery still to come";
}
