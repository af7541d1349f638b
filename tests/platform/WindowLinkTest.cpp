// Messages between processes: each test starts tx_test_window in its own
// private runtime folder.
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/StandardMessages.h"
#include "platform/WindowFrame.h"
#include "platform/WindowLink.h"

#include "ProgramRunner.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <thread>

using namespace tx::platform;
using tx::test::ProgramRunner;
using tx::test::pumpUntil;
using namespace std::chrono_literals;

namespace {

// Title the test window registers under; rawConnect also uses it as the socket's name inside the
// runtime folder.
const QString kTitle = QStringLiteral("TX Test Window");

class WindowLinkTest : public ::testing::Test {
protected:
    // Starts tx_test_window with the title plus any extra flags, and waits until the window can be
    // found. Failures are recorded with EXPECT rather than ASSERT, so the caller still gets the
    // runner back and the test goes on.
    std::unique_ptr<ProgramRunner> startWindow(QStringList extra = {}) {
        auto runner = std::make_unique<ProgramRunner>(tx::test::testBinDir() + "/tx_test_window",
                                                      QStringList{kTitle} + extra);
        EXPECT_TRUE(runner->start());
        EXPECT_TRUE(runner->waitForWindow(kTitle));
        return runner;
    }

    // A raw connection, as a hostile or broken peer would open it.
    static int rawConnect(QByteArray path = QFile::encodeName(Folders::runtime() + kTitle)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // The whole sockaddr_un is passed, with the unused tail of sun_path left zero from the
        // value-initialisation. On failure the socket is closed and -1 returned, which callers
        // check with ASSERT_GE.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // True when the server closes the connection within a few seconds.
    static bool closedByPeer(int fd) {
        // A five-second receive timeout keeps a server that never closes from hanging the test.
        // recv then fails with EAGAIN, which counts as not closed.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char byte;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        // Both end of stream and a reset mean the server dropped the connection. A received byte
        // or a timeout does not.
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }

    tx::test::TestFolders folders_;
};

}  // namespace

TEST_F(WindowLinkTest, SendReturnsResultPostsArriveInOrderMissingTitleIsNotFound) {
    auto window = startWindow();
    EXPECT_TRUE(WindowLink::find(kTitle));
    // The test window answers 0x400 with wParam plus lParam, so 40 and 2 give 42. The second send
    // uses -2^40 plus 5, a value far outside 32 bits.
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 40, 2), 42);
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, -1LL << 40, 5), (-1LL << 40) + 5)
        << "wParam and lParam travel as 64-bit integers";

    // 2000 posts in a row check that the post path neither loses nor reorders messages under load.
    constexpr int kPosts = 2000;
    for (int i = 0; i < kPosts; ++i) {
        ASSERT_TRUE(WindowLink::post(kTitle, 0x401, i, 0));
    }
    // Posts and sends travel separately; wait until every post was handled.
    int64_t handled = 0;
    // 0x402 asks how many 0x401 posts the window has handled, or -1 once one came out of order.
    // The loop stops on either answer and keeps pumping while the count is still short of 2000.
    EXPECT_TRUE(pumpUntil(
        [&] { return (handled = WindowLink::send(kTitle, 0x402)) >= kPosts || handled < 0; }));
    EXPECT_EQ(handled, kPosts) << "-1 means the posts arrived out of order";

    // An unknown title gives false from find and post, and 0 from send, the same value a send to a
    // killed window gives below.
    EXPECT_FALSE(WindowLink::find("No Such Window"));
    EXPECT_EQ(WindowLink::send("No Such Window", 0x400, 1, 1), 0);
    EXPECT_FALSE(WindowLink::post("No Such Window", 0x400, 1, 1));
}

// Back-to-back sends: the sender waits for each quick answer awake instead
// of sleeping until woken (a wake-up on another processor costs tens of
// microseconds on a small virtual machine, several times the exchange).
TEST_F(WindowLinkTest, QuickAnswersAreAwaitedWithoutSleeping) {
    auto window = startWindow();
    // Counts this thread's voluntary context switches, which rise each time the thread sleeps
    // waiting for an answer.
    const auto sleeps = [] {
        rusage usage{};
        ::getrusage(RUSAGE_THREAD, &usage);
        return static_cast<long long>(usage.ru_nvcsw);
    };
    // The first send opens and caches the connection, so its setup is kept out of the measured
    // loop.
    ASSERT_EQ(WindowLink::send(kTitle, 0x400, 1, 1), 2);  // connected
    constexpr int kSends = 500;
    const long long before = sleeps();
    for (int i = 0; i < kSends; ++i) {
        ASSERT_EQ(WindowLink::send(kTitle, 0x400, i, 1), i + 1);
    }
    // Sleeping on every exchange would be at least kSends; a busy machine
    // may keep the receiver from running for longer than the sender waits.
    EXPECT_LT(sleeps() - before, kSends / 2);
}

TEST_F(WindowLinkTest, RestartedReceiverIsReachedAgain) {
    auto window = startWindow();
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 1, 2), 3);
    // After the kill, find fails and send gives 0. The next send to the restarted window must open
    // a new connection instead of reusing the cached one.
    window->kill();
    EXPECT_FALSE(WindowLink::find(kTitle));
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 1, 2), 0);
    window = startWindow();
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 1, 2), 3) << "a stale cached connection is replaced";
    EXPECT_TRUE(WindowLink::post(kTitle, 0x401, 0, 0));
}

TEST_F(WindowLinkTest, SecondInstanceIsRefusedUntilTheFirstEndsEvenByKill) {
    // With --lock, the window takes a single-instance lock. A second instance exits with code 3,
    // and the first keeps answering.
    auto first = startWindow({"--lock"});
    ProgramRunner second(tx::test::testBinDir() + "/tx_test_window", {kTitle, "--lock"});
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(), 3);
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 1, 1), 2) << "the first instance is undisturbed";

    ::kill(static_cast<pid_t>(first->pid()), SIGKILL);
    first->waitForExit();
    // SIGKILL gives the first instance no chance to clean up, yet the third instance must get the
    // lock. So the lock may not outlive its holder's process.
    auto third = startWindow({"--lock"});
    EXPECT_TRUE(third->running());
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 2, 2), 4);
}

TEST_F(WindowLinkTest, PeerOfAnotherUserIsRefused) {
    // Only root can setuid to another user, so the test is skipped otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    auto window = startWindow();
    // Let the other user reach the socket, so that only the credential check stands.
    const QString runtime = Folders::runtime();
    ::chmod(QFile::encodeName(folders_.runtimeHome()).constData(), 0711);
    ::chmod(QFile::encodeName(runtime).constData(), 0711);
    ::chmod(QFile::encodeName(runtime + kTitle).constData(), 0666);

    // Encoded before the fork, so the child connects to the parent's socket path without calling
    // Folders::runtime as the other user.
    const QByteArray socketPath = QFile::encodeName(runtime + kTitle);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped first, because setgid is no longer permitted once the user id is
        // dropped. Exit codes 10, 11 and 12 tell the parent which step failed.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
            ::_exit(10);
        }
        const int fd = rawConnect(socketPath);
        if (fd < 0) {
            ::_exit(11);
        }
        // A well-formed Send frame, so a refusal can only come from the peer's credentials and not
        // from the frame's contents.
        const WindowFrame frame{
            WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 0x401, 0, 0};
        (void)::send(fd, &frame, sizeof frame, MSG_NOSIGNAL);
        ::_exit(closedByPeer(fd) ? 0 : 12);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot drop, 11: cannot connect, 12: not refused";
    // The refused frame carried 0x401, which 0x402 would have counted had it been handled.
    EXPECT_EQ(WindowLink::send(kTitle, 0x402), 0) << "the refused peer's message must not arrive";
}

TEST_F(WindowLinkTest, GarbageAndHalfFramesDoNotDisturbOtherClients) {
    auto window = startWindow();
    // Two raw peers: one writes 24 bytes that are not a frame, the other only the first 10 bytes
    // of a 24-byte frame.
    const int garbage = rawConnect();
    const int half = rawConnect();
    ASSERT_GE(garbage, 0);
    ASSERT_GE(half, 0);
    const char junk[24] = "this is not a frame!!!!";
    ASSERT_EQ(::send(garbage, junk, sizeof junk, MSG_NOSIGNAL), 24);
    const WindowFrame frame{
        WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 0x400, 1, 1};
    ASSERT_EQ(::send(half, &frame, 10, MSG_NOSIGNAL), 10);

    // The garbage connection is dropped. The half-sent frame stays pending, and WindowLink's own
    // connection is served normally meanwhile.
    EXPECT_TRUE(closedByPeer(garbage));
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 20, 3), 23);
    EXPECT_TRUE(WindowLink::post(kTitle, 0x401, 0, 0));
    // 0x402 reporting 1 shows that the single 0x401 post was handled despite the two raw peers.
    EXPECT_TRUE(pumpUntil([] { return WindowLink::send(kTitle, 0x402) == 1; }));

    // The half frame completes later and is answered normally.
    ASSERT_EQ(::send(half, reinterpret_cast<const char*>(&frame) + 10, 14, MSG_NOSIGNAL), 14);
    WindowReply reply{};
    // MSG_WAITALL waits for the whole 8-byte reply, whose result is 1 plus 1.
    EXPECT_EQ(::recv(half, &reply, sizeof reply, MSG_WAITALL), 8);
    EXPECT_EQ(reply.result, 2);
    ::close(garbage);
    ::close(half);
}

TEST_F(WindowLinkTest, FramesArrivingDuringANestedEventLoopWaitWithoutSpinning) {
    auto window = startWindow();
    const int fd = rawConnect();
    ASSERT_GE(fd, 0);
    const WindowFrame nested{
        WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 0x404, 300, 11};
    const WindowFrame next{
        WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 0x400, 20, 2};
    // The window's CPU time in clock ticks. Fields are split after the closing parenthesis of the
    // command name, so a name with spaces cannot shift them. Index 0 is the empty piece before the
    // first space and index 1 is field 3, so indices 12 and 13 are fields 14 and 15.
    const auto cpuTicks = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(window->pid()));
        stat.open(QIODevice::ReadOnly);
        const QList<QByteArray> fields = stat.readAll().split(')').last().split(' ');
        return fields.value(12).toLongLong() + fields.value(13).toLongLong();  // utime + stime
    };
    const long long before = cpuTicks();
    // 0x404 makes the window run a nested event loop, which it announces by printing "nested"; its
    // answer is lParam 11. The second frame is sent while that loop runs and answers 20 plus 2.
    ASSERT_EQ(::send(fd, &nested, sizeof nested, MSG_NOSIGNAL), 24);
    ASSERT_TRUE(pumpUntil([&] {
        window->process().waitForReadyRead(10);
        return window->process().readAllStandardOutput().contains("nested");
    }));
    ASSERT_EQ(::send(fd, &next, sizeof next, MSG_NOSIGNAL), 24);  // while the loop runs
    WindowReply replies[2]{};
    // Both replies arrive in the order the frames were sent, 8 bytes each, 16 in all.
    EXPECT_EQ(::recv(fd, replies, sizeof replies, MSG_WAITALL), 16);
    EXPECT_EQ(replies[0].result, 11);
    EXPECT_EQ(replies[1].result, 22) << "the second frame is handled after the first";
    const WindowFrame last{
        WindowFrame::kMagic, WindowFrame::kVersion, WindowFrame::Send, 0x400, 5, 5};
    ASSERT_EQ(::send(fd, &last, sizeof last, MSG_NOSIGNAL), 24);
    WindowReply reply{};
    EXPECT_EQ(::recv(fd, &reply, sizeof reply, MSG_WAITALL), 8);
    EXPECT_EQ(reply.result, 10) << "every frame is answered exactly once";
    // Under a fifth of a second of CPU for the whole exchange. A receiver busy-looping on the
    // waiting frame during the nested loop would use far more.
    EXPECT_LT(cpuTicks() - before, ::sysconf(_SC_CLK_TCK) / 5)
        << "the receiver must not spin on pending bytes during the nested loop";
    ::close(fd);
}

TEST_F(WindowLinkTest, ReceiverKilledWhileSenderWaitsGivesZeroAtOnce) {
    auto window = startWindow();
    // Killed once its handler blocks on the send below (its "ready" line
    // may already have been read while this thread waited for the window).
    std::thread killer([&] {
        QByteArray out;
        // Output is gathered across reads, so a "blocking" line split over two reads is still
        // found.
        pumpUntil([&] {
            window->process().waitForReadyRead(10);
            out += window->process().readAllStandardOutput();
            return out.contains("blocking");
        });
        ::kill(static_cast<pid_t>(window->pid()), SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    // 0x403 with 60000 keeps the window's handler blocked, so only the kill can end this send
    // early, with 0.
    EXPECT_EQ(WindowLink::send(kTitle, 0x403, 60000, 0), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    killer.join();
    // 20 s leaves room for a slow machine while staying far below the 60000 the handler would
    // hold.
    EXPECT_LT(waited, 20s) << "the sender must not wait for the send timeout";
}

TEST_F(WindowLinkTest, ReceiverThatNeverAnswersReleasesTheSenderAfterTheTimeout) {
    auto window = startWindow();
    // The send timeout is process-wide, so it is restored before the next send and for the tests
    // after this one.
    const auto saved = WindowLink::sendTimeout();
    WindowLink::setSendTimeout(200ms);
    // The handler holds for 1000, past the 200 ms timeout, so send gives up with 0 while the
    // answer is still to come.
    EXPECT_EQ(WindowLink::send(kTitle, 0x403, 1000, 0), 0);
    WindowLink::setSendTimeout(saved);
    // The late answer (7) must not be mistaken for the next send's.
    EXPECT_EQ(WindowLink::send(kTitle, 0x400, 1, 1), 2);
}

TEST_F(WindowLinkTest, LaunchedDetachedAndEndedByQuitOrClose) {
    // Each ending message goes to a fresh detached launch that is no child of this process. The
    // window must leave on either message, which find shows by failing.
    for (uint32_t ending : {WM_QUIT, WM_CLOSE}) {
        ASSERT_TRUE(Launcher::start(tx::test::testBinDir() + "/tx_test_window", {kTitle}));
        ASSERT_TRUE(pumpUntil([] { return WindowLink::find(kTitle); }));
        EXPECT_TRUE(WindowLink::post(kTitle, ending));
        EXPECT_TRUE(pumpUntil([] { return !WindowLink::find(kTitle); }))
            << "message 0x" << std::hex << ending << " must end a windowless receiver";
    }
    EXPECT_FALSE(Launcher::start("/nonexistent/program"));
}
