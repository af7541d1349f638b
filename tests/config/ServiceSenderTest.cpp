// The window's sender against a stand-in service in another process: the
// messages arrive in the order given, the caller never waits for a service
// that is slow or does not answer, one that does not answer is reported,
// and one that answers again is reported too; repeated requests to write a
// value from the file go out once.
#include "ProgramRunner.h"
#include "TestFolders.h"
#include "common/WindowMessages.h"
#include "config/ServiceSender.h"
#include "platform/WindowLink.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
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
        sender.send(0x403, 1500, 0);  // the service hangs longer than a send may take
        EXPECT_LT(steady_clock::now() - start, 100ms);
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

TEST(ServiceSender, NeverWaitsForASlowServiceAndCoalescesRepeatedRequests) {
    test::TestFolders folders;
    test::ProgramRunner standIn(test::testBinDir() + QStringLiteral("/tx_test_window"), {kService});
    ASSERT_TRUE(standIn.start());
    ASSERT_TRUE(standIn.waitForWindow(kService));
    std::vector<bool> answers;
    config::ServiceSender sender([&](bool answered) { answers.push_back(answered); });
    // The service takes 400 ms over its first request, but answers in time.
    auto start = steady_clock::now();
    sender.send(0x403, 400, 0);
    EXPECT_LT(steady_clock::now() - start, 100ms) << "the window does not wait for it";
    struct Request {
        uint32_t message;
        int64_t wParam, lParam;
    };
    const Request queued[] = {
        {msg::kWriteDpiStageEntry, 2, 0}, {msg::kWriteDpiStageEntry, 2, 0},
        {msg::kWriteDpiStageEntry, 3, 0}, {msg::kWriteMacro, 1, 0},
        {msg::kWriteMacro, 1, 0},  // carries its own meaning: both go
        {msg::kWriteDpiStageEntry, 2, 0}, {msg::kWriteLighting, 0, 0},
        {msg::kWriteLighting, 0, 0},
    };
    start = steady_clock::now();
    for (const Request& r : queued) {
        sender.send(r.message, r.wParam, r.lParam);
    }
    EXPECT_LT(steady_clock::now() - start, 100ms);
    sender.flush();
    auto request = [](uint32_t message, int64_t wParam) { return int64_t(message) << 16 | wParam; };
    // Each replaced request goes out where the last of its kind was queued.
    const std::vector<int64_t> expected{request(msg::kWriteDpiStageEntry, 3),
                                        request(msg::kWriteMacro, 1), request(msg::kWriteMacro, 1),
                                        request(msg::kWriteDpiStageEntry, 2),
                                        request(msg::kWriteLighting, 0)};
    std::vector<int64_t> arrived;
    const int64_t count = platform::WindowLink::send(kService, 0x408);
    for (int64_t i = 0; i < count; ++i) {
        arrived.push_back(platform::WindowLink::send(kService, 0x409, i));
    }
    EXPECT_EQ(arrived, expected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.size() == expected.size() + 1; }, 5000));
    EXPECT_EQ(std::count(answers.begin(), answers.end(), false), 0);
}

}  // namespace
