// The window's sender against a stand-in service in another process: the
// messages arrive in the order given, a service that does not answer holds
// the caller only briefly and is reported, and one that answers again is
// reported too.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/WindowMessages.h"
#include "config/ServiceSender.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <vector>

using namespace tx;
using namespace std::chrono;

namespace {

const QString kService = QString::fromLatin1(msg::kServiceTitle);

TEST(ServiceSender, KeepsOrderAndReportsAServiceThatDoesNotAnswer) {
    test::TestFolders folders;
    // The stand-in: 0x400 answers, 0x401 posts are counted and checked for
    // order, 0x402 returns the count (-1 out of order), 0x403 hangs wParam ms.
    test::ProgramRunner standIn(test::testBinDir() + QStringLiteral("/tx_test_window"), {kService});
    ASSERT_TRUE(standIn.start());
    ASSERT_TRUE(standIn.waitForWindow(kService));
    config::ServiceSender::setAnswerTimeout(200ms);
    std::vector<bool> answers;
    {
        config::ServiceSender sender([&](bool answered) { answers.push_back(answered); });
        sender.post(0x401, 0, 0);
        sender.send(0x400, 1, 2);
        sender.post(0x401, 1, 0);
        sender.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 5000));
        EXPECT_EQ(answers, std::vector<bool>{true});

        const auto start = steady_clock::now();
        sender.send(0x403, 1500, 0);  // the service hangs longer than the send waits
        EXPECT_LT(steady_clock::now() - start, 1s);
        sender.post(0x401, 2, 0);
        const auto again = steady_clock::now();
        sender.send(0x400, 0, 0);  // while not answering: no wait at all
        EXPECT_LT(steady_clock::now() - again, 100ms);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() >= 2; }, 5000));
        EXPECT_FALSE(answers[1]);

        // Once it answers again the window hears so, and nothing was lost
        // or reordered on the way.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                sender.send(0x400, 0, 0);
                sender.flush();
                QCoreApplication::processEvents();
                return answers.back();
            },
            5000));
    }
    EXPECT_EQ(platform::WindowLink::send(kService, 0x402), 3);
    config::ServiceSender::setAnswerTimeout(5s);
}

}  // namespace
