// Desktop notices against a stand-in notification server on a private
// session bus: one call per notice, each replacing the previous one's id.
#include "ProgramRunner.h"
#include "StandInNotifications.h"
#include "service/host/DesktopNotifier.h"

#include <gtest/gtest.h>
#include <QTest>

namespace tx::test {
namespace {

using service::DesktopNotifier;

TEST(DesktopNotifierTest, EachNoticeReplacesThePreviousOne) {
    StandInNotifications server;
    ASSERT_TRUE(server.publish());
    DesktopNotifier notifier;

    notifier.show(QStringLiteral("Profile 2 \u00b7 Gimp"));
    ASSERT_TRUE(pumpUntil([&] { return notifier.lastId() != 0; }));
    ASSERT_EQ(server.notices.size(), 1u);
    const auto& first = server.notices[0];
    EXPECT_EQ(first.app, "TX90R4");
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Profile 2 \u00b7 Gimp"));
    EXPECT_EQ(first.body, "");
    EXPECT_EQ(first.expire, DesktopNotifier::kExpireMs);
    EXPECT_EQ(first.hints.value("transient").toBool(), true);

    for (const char* text : {"1600 DPI", "Profile 1"}) {
        const size_t before = server.notices.size();
        notifier.show(QString::fromUtf8(text));
        ASSERT_TRUE(pumpUntil([&] { return server.notices.size() == before + 1; }));
        EXPECT_EQ(server.notices.back().summary, text);
        EXPECT_EQ(server.notices.back().replaces, notifier.lastId()) << "the same notice, updated";
    }
    EXPECT_EQ(notifier.lastId(), 1u);
}

TEST(DesktopNotifierTest, NoServerIsNoFailure) {
    DesktopNotifier notifier;
    notifier.show(QStringLiteral("Profile 3"));
    notifier.show(QStringLiteral("Profile 4"));
    // The answers (errors) come and go; nothing is kept, nothing breaks.
    QTest::qWait(300);
    EXPECT_EQ(notifier.lastId(), 0u);

    // A server that appears later gets the next notice.
    StandInNotifications server;
    ASSERT_TRUE(server.publish());
    notifier.show(QStringLiteral("Profile 5"));
    ASSERT_TRUE(pumpUntil([&] { return server.notices.size() == 1; }));
    EXPECT_EQ(server.notices[0].replaces, 0u);
}

}  // namespace
}  // namespace tx::test
