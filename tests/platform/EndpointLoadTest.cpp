// The real endpoint in this process, so each test sees every turn of its
// event loop, against peers written here to misbehave: one that never reads
// its answers, one that floods, and many at the open-file limit.
#include "platform/MessageReceiver.h"
#include "platform/SocketIo.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowFrame.h"

#include "ProgramRunner.h"
#include "TestFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <vector>

using namespace tx::platform;
using tx::test::pumpUntil;

namespace {

// 0x400 returns wParam + lParam; posted 0x401 are counted and checked for
// order (wParam 0, 1, 2 ...).
class Receiver : public QObject, public MessageReceiver {
public:
    Receiver() : MessageReceiver(this) {
        messageMap().bind(0x400, [this](int64_t w, int64_t l) {
            ++sends;
            return w + l;
        });
        messageMap().bind(0x401, [this](int64_t w, int64_t) {
            ordered = ordered && w == posts;
            ++posts;
            return 0;
        });
    }
    int64_t sends = 0;
    int64_t posts = 0;
    bool ordered = true;
};

WindowFrame frame(WindowFrame::Kind kind, uint32_t message, int64_t w, int64_t l = 0) {
    return WindowFrame{WindowFrame::kMagic, WindowFrame::kVersion, kind, message, w, l};
}

int queuedBytes(int fd) {
    int bytes = 0;
    ::ioctl(fd, FIONREAD, &bytes);
    return bytes;
}

class EndpointLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(endpoint_.listen()) << endpoint_.error().toStdString(); }
    void TearDown() override {
        for (int fd : peers_) {
            ::close(fd);
        }
    }

    // A non-blocking raw connection, closed at the end of the test.
    int connectPeer() {
        const int fd = SocketIo::connectTo(endpoint_.socketPath());
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            peers_.push_back(fd);
        }
        return fd;
    }
    static bool write(int fd, const WindowFrame& f) {
        return ::send(fd, &f, sizeof f, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof f);
    }
    // A well-behaved send from a fresh peer: its answer, or -1.
    int64_t wellFormedSend(int64_t w, int64_t l) {
        const int fd = connectPeer();
        WindowReply reply{-1};
        if (fd >= 0 && write(fd, frame(WindowFrame::Send, 0x400, w, l)) &&
            pumpUntil([&] { return queuedBytes(fd) >= 8; })) {
            ::recv(fd, &reply, sizeof reply, 0);
        }
        return reply.result;
    }

    tx::test::TestFolders folders_;
    Receiver receiver_;
    WindowEndpoint endpoint_{QStringLiteral("TX Endpoint Load"), &receiver_};
    std::vector<int> peers_;
};

}  // namespace

TEST_F(EndpointLoadTest, AnswersAPeerDoesNotReadWaitForItAndTooManyCloseIt) {
    const int slow = connectPeer();
    ASSERT_GE(slow, 0);
    // Sends one request at a time until 16 answers no longer fit in the
    // socket: they must wait at the endpoint, which goes on serving.
    int64_t sent = 0;
    const auto waiting = [&] { return sent - queuedBytes(slow) / 8; };
    while (waiting() < 16 && sent < 100000) {
        ASSERT_TRUE(write(slow, frame(WindowFrame::Send, 0x400, sent)));
        ++sent;
        ASSERT_TRUE(pumpUntil([&] { return receiver_.sends == sent; }))
            << "the endpoint stopped serving after " << sent - 1 << " requests";
    }
    ASSERT_EQ(waiting(), 16);
    EXPECT_EQ(wellFormedSend(20, 3), 23) << "another peer is served meanwhile";

    // Once the peer reads, every answer arrives, in order.
    int64_t received = 0;
    ASSERT_TRUE(pumpUntil([&] {
        WindowReply reply{};
        while (::recv(slow, &reply, sizeof reply, 0) == sizeof reply) {
            EXPECT_EQ(reply.result, received++);
        }
        return received == sent;
    }));

    // A peer that lets more than the bound pile up is closed.
    // Each request is served before the next is written, the one that
    // overflows the bound included; the write after it finds the peer closed.
    const int64_t handledBefore = receiver_.sends;
    int64_t requests = 0;
    while (write(slow, frame(WindowFrame::Send, 0x400, 0)) && requests < 100000) {
        ++requests;
        ASSERT_TRUE(pumpUntil([&] { return receiver_.sends - handledBefore == requests; }))
            << "request " << requests << " was never served";
    }
    ASSERT_LT(requests, 100000) << "the connection was never closed";
    int64_t answers = 0;
    WindowReply reply{};
    while (::recv(slow, &reply, sizeof reply, 0) == sizeof reply) {
        ++answers;
    }
    EXPECT_EQ(::recv(slow, &reply, sizeof reply, 0), 0) << "closed, not merely full";
    EXPECT_EQ(requests - answers, WindowEndpoint::kMaxUnsentAnswers + 1);
    EXPECT_EQ(wellFormedSend(1, 2), 3);
}

TEST_F(EndpointLoadTest, AFloodingPeerIsReadAFewFramesPerTurn) {
    const int flood = connectPeer();
    ASSERT_GE(flood, 0);
    constexpr int kPosts = 4000;  // about 94 KiB, within one socket buffer
    std::vector<WindowFrame> posts;
    for (int i = 0; i < kPosts; ++i) {
        posts.push_back(frame(WindowFrame::Post, 0x401, i));
    }
    const size_t bytes = posts.size() * sizeof(WindowFrame);
    ASSERT_EQ(::send(flood, posts.data(), bytes, MSG_NOSIGNAL), static_cast<ssize_t>(bytes));

    // A turn takes a bounded part of the flood; the rest waits in the socket
    // (SIOCOUTQ: what the endpoint has not read yet), not in our memory.
    ASSERT_TRUE(pumpUntil([&] { return receiver_.posts > 0; }));
    int unread = 0;
    ASSERT_EQ(::ioctl(flood, SIOCOUTQ, &unread), 0);
    EXPECT_GT(unread, 0) << "the whole flood was read and queued at once";
    EXPECT_EQ(wellFormedSend(4, 5), 9);
    EXPECT_LT(receiver_.posts, kPosts) << "another peer is answered while the flood waits";

    EXPECT_TRUE(pumpUntil([&] { return receiver_.posts == kPosts; }));
    EXPECT_TRUE(receiver_.ordered);
}

TEST_F(EndpointLoadTest, AtTheOpenFileLimitWaitingPeersAreClosedNotSpunOn) {
    const int waiting[] = {connectPeer(), connectPeer(), connectPeer()};
    for (int fd : waiting) {
        ASSERT_GE(fd, 0);
    }
    // Lower the limit just above the descriptors in use, then take the rest.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files)) {
        highest = std::max(highest, name.toInt());
    }
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highest) + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(0)) >= 0;) {
        fillers.push_back(fd);
    }

    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    char byte;
    std::vector<ssize_t> reads;
    for (int fd : waiting) {
        reads.push_back(::recv(fd, &byte, 1, 0));
    }

    for (int fd : fillers) {
        ::close(fd);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(reads, std::vector<ssize_t>(3, 0)) << "each waiting peer sees the end of file";
    EXPECT_EQ(wellFormedSend(6, 1), 7) << "served again once descriptors are free";
}
