// The hidapi backend over the hidapi double: both node layouts, every call
// the service needs, arrival and removal, the permission message, failing
// devices, closing; and the service window on it.
#include "CaseName.h"
#include "ProgramRunner.h"
#include "ServiceFakes.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "service/CVelmorhidDlg.h"
#include "service/link/DeviceChannel.h"
#include "service/link/DeviceList.h"
#include "service/link/HidapiLink.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/ReportProtocol.h"
#include "tests/support/hidapi/HidapiDouble.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <mutex>

namespace tx::test {
namespace {

using namespace std::chrono_literals;
using hiddouble::Call;
using Message = RecordingWindow::Message;
namespace msg = tx::msg;

// The two usage pages a mouse exposes, one collection each.
constexpr uint16_t kConsumer = service::kConsumerUsagePage;
constexpr uint16_t kVendor = service::kVendorUsagePage;

// The service's warnings while it lives.
class Warnings {
public:
    // A Qt message handler can run on any thread that logs, including the link's readers. That is
    // why lines_ is static and guarded by mutex_.
    Warnings() { previous_ = qInstallMessageHandler(&Warnings::handle); }
    // Restores the handler that was in place before, so later tests log as before.
    ~Warnings() { qInstallMessageHandler(previous_); }
    static QStringList all() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // lines_ is static and would otherwise carry warnings over from an earlier test.
    static void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // Only warnings of the service's own category are kept, so other Qt warnings cannot affect
        // the counts.
        if (type == QtWarningMsg && QByteArray(context.category) == "tx90r4.calvane") {
            std::lock_guard lock(mutex_);
            lines_.append(text);
        }
    }
    static inline std::mutex mutex_;
    static inline QStringList lines_;
    QtMessageHandler previous_;
};

// Takes the link's announcements as the service window does.
class Announcements : public QObject, public platform::MessageReceiver {
public:
    // Each kDeviceState message carries a token. takeNotification exchanges it for the state.
    // Every state is kept in states; those with state 1, the arrivals, also go into devices, which
    // the channel uses to find collections.
    explicit Announcements(service::HidLink& link) : MessageReceiver(this) {
        messageMap().bind(msg::kDeviceState, [this, &link](int64_t, int64_t token) -> int64_t {
            service::DeviceState state{};
            if (link.takeNotification(token, &state)) {
                states.push_back(state);
                if (state.state == 1) {
                    devices.append(state);
                }
            }
            return 0;
        });
    }
    // Counts states of one kind: 1 for an arrival and 0 for a removal, as the tests use them.
    size_t count(int state) const {
        return static_cast<size_t>(std::count_if(states.begin(), states.end(),
                                                 [&](const auto& s) { return s.state == state; }));
    }
    std::vector<service::DeviceState> states;
    service::DeviceList devices;
};

class HidapiLinkTest : public ::testing::Test {
protected:
    HidapiLinkTest() {
        hiddouble::reset();
        Warnings::clear();
    }
    // The link is closed first, so its handles and readers are released through the double before
    // the double is reset.
    ~HidapiLinkTest() override {
        link_.close();
        hiddouble::reset();
    }
    // An ASSERT inside this helper ends only the helper, not the calling test.
    void registerLink() { ASSERT_TRUE(link_.registerWindow(&window_, msg::kDeviceState)); }

    // Members are constructed in declaration order and destroyed in reverse. window_ needs link_,
    // channel_ needs link_ and window_.devices, and protocol_ needs channel_, clock_ and
    // encipher_, so this order is required.
    Warnings warnings_;
    service::HidapiLink link_{hiddouble::monitors()};
    Announcements window_{link_};
    ManualClock clock_;
    service::DeviceChannel channel_{link_, window_.devices};
    service::Encipher encipher_{QString()};
    service::ReportProtocol protocol_{channel_, clock_, encipher_};
};

// Each node is a device path with the usage pages it serves. handles is the number of handles
// expected to be open: one per node, so two collections on one node share a single handle.
struct Layout {
    const char* name;
    std::vector<std::pair<std::string, std::vector<uint16_t>>> nodes;
    int handles;
};

class HidapiLayouts : public HidapiLinkTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(HidapiLayouts, EveryCallReachesItsCollection) {
    registerLink();
    for (const auto& [node, pages] : GetParam().nodes) {
        hiddouble::attach(node, pages);
    }
    // Both layouts announce two collections, one for each page.
    ASSERT_TRUE(pumpUntil([&] { return window_.count(1) == 2; }));
    EXPECT_EQ(hiddouble::openHandles(), GetParam().handles);
    std::set<int> pages;
    for (const auto& s : window_.states) {
        pages.insert(s.usagePage);
    }
    EXPECT_EQ(pages, (std::set<int>{kConsumer, kVendor}));

    // Memory writes, reads and a macro slot as feature reports.
    protocol_.write(0x2C, {3, 0});
    EXPECT_EQ(hiddouble::memory()[0x2C], 3);
    EXPECT_EQ(protocol_.read(0x2C, 1), std::vector<uint8_t>{3});
    EXPECT_EQ(protocol_.readLong(0x2C, 2), (std::vector<uint8_t>{3, 0}));
    std::array<uint8_t, 200> slot{};
    slot[0] = 0x84;
    protocol_.writeMacroSlot(1144, slot);
    EXPECT_EQ(hiddouble::memory()[1144], 0x84);
    // The key table's announcement and a consumer write as output reports.
    protocol_.sendAnnouncement({0x07, 0x04, 0x01, 0x40, 0, 0, 0, 0});
    const uint8_t chunk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    protocol_.writeConsumer(chunk);
    EXPECT_FALSE(channel_.failed());

    // Enumerate, open and read records are left out, leaving only the transfers and their sizes.
    std::vector<std::pair<Call, size_t>> kinds;
    for (const auto& r : hiddouble::records()) {
        if (r.call != Call::Enumerate && r.call != Call::Open && r.call != Call::Read) {
            kinds.emplace_back(r.call, r.bytes.size());
        }
    }
    // In order: the write is one 16-byte feature report; read is a 16-byte send and get; readLong
    // is a 64-byte send and get; the macro slot is one 1024-byte feature report; the announcement
    // is an 8-byte output report; the consumer write is a 9-byte output report.
    EXPECT_EQ(kinds, (std::vector<std::pair<Call, size_t>>{{Call::SendFeature, 16},
                                                           {Call::SendFeature, 16},
                                                           {Call::GetFeature, 16},
                                                           {Call::SendFeature, 64},
                                                           {Call::GetFeature, 64},
                                                           {Call::SendFeature, 1024},
                                                           {Call::Write, 8},
                                                           {Call::Write, 9}}));
    // The consumer write goes out as a zero byte followed by the eight data bytes.
    EXPECT_EQ(hiddouble::records().back().bytes, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    // Input reports of the mouse reach the callback.
    std::atomic<int> inputs{0};
    // The callback runs on a reader thread, hence the atomic counter. It counts only report 8 of
    // nine bytes with 3 at index 2, which is what the injected report is.
    link_.setInputCallback([&](int id, const uint8_t* data, int length) {
        inputs += id == 8 && length == 9 && data[2] == 3;
    });
    hiddouble::input({8, 2, 3, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(pumpUntil([&] { return inputs == 1; }));

    for (const auto& [node, nodePages] : GetParam().nodes) {
        hiddouble::detach(node);
    }
    // Detaching every node removes both collections, and then every handle closes.
    ASSERT_TRUE(pumpUntil([&] { return window_.count(0) == 2; }));
    EXPECT_TRUE(pumpUntil([] { return hiddouble::openHandles() == 0; }));
    // Calls to the closed collections reach nothing and say so.
    EXPECT_FALSE(link_.sendReport(window_.states[0].deviceId, chunk, 8));
    EXPECT_TRUE(warnings_.all().isEmpty()) << warnings_.all().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, HidapiLayouts,
    ::testing::Values(
        Layout{"SharedNode", {{"/dev/hidraw-a", {kConsumer, kVendor}}}, 1},
        Layout{"TwoNodes", {{"/dev/hidraw-a", {kConsumer}}, {"/dev/hidraw-b", {kVendor}}}, 2}),
    tx::test::CaseName());

TEST_F(HidapiLinkTest, PermissionProblemIsReportedOnceWithTheRule) {
    registerLink();
    ASSERT_TRUE(
        pumpUntil([] { return hiddouble::count(Call::Enumerate) == 1; }));  // the first look
    // Opening is denied before the node appears, so the very first open fails with EACCES.
    hiddouble::denyOpen("/dev/hidraw-a", EACCES);
    hiddouble::attach("/dev/hidraw-a", {kConsumer, kVendor});
    ASSERT_TRUE(pumpUntil([] { return hiddouble::count(Call::Open) == 1; }));
    // A node with no pages makes the link look again and try the mouse's node a second time. The
    // two opens still give one warning, so the problem is not reported again.
    hiddouble::attach("/dev/hidraw-x", {});  // another node: the mouse is tried again
    ASSERT_TRUE(pumpUntil([] { return hiddouble::count(Call::Open) == 2; }));
    // Closing first ends the readers, so no warning can arrive after the lines are taken.
    link_.close();
    const QStringList lines = warnings_.all();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("no permission")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Permission denied")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("udev/70-tx90r4.rules")) << lines[0].toStdString();
    // The mouse was never opened, so nothing was announced.
    EXPECT_TRUE(window_.states.empty());
}

TEST_F(HidapiLinkTest, LengthNotInTheTableIsRefusedWithoutACall) {
    registerLink();
    hiddouble::attach("/dev/hidraw-a", {kConsumer, kVendor});
    ASSERT_TRUE(pumpUntil([&] { return window_.count(1) == 2; }));
    const int vendor = window_.devices.deviceIdFor(service::kSelectVendor);
    uint8_t report[64] = {2, 0xF3};
    // Each of these lengths is refused for this report before any call reaches the double.
    for (int length : {15, 17, 64}) {
        EXPECT_FALSE(link_.sendReport(vendor, report, length)) << length;
    }
    // Report id 7 read with 8 bytes is refused in the same way.
    report[0] = 7;
    EXPECT_FALSE(link_.readAnswer(vendor, report, 8));
    EXPECT_EQ(hiddouble::count(Call::SendFeature) + hiddouble::count(Call::GetFeature) +
                  hiddouble::count(Call::Write),
              0);
    // One warning per refusal: three sends and one read.
    EXPECT_EQ(warnings_.all().size(), 4);
    EXPECT_TRUE(warnings_.all()[0].contains("wrong length on our side"));
    EXPECT_EQ(window_.count(0), 0u);  // our fault: the mouse stays open
}

// error is the errno the double fails with; fault is the text the warning must contain for it.
struct Failure {
    const char* name;
    int error;
    const char* fault;
};

class HidapiFailures : public HidapiLinkTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(HidapiFailures, TransferStopsAndTheMouseIsClosed) {
    registerLink();
    hiddouble::attach("/dev/hidraw-a", {kConsumer, kVendor});
    ASSERT_TRUE(pumpUntil([&] { return window_.count(1) == 2; }));
    // The double lets two calls succeed and then fails with the given errno.
    hiddouble::failAfter(2, GetParam().error);
    channel_.beginTransfer();
    // After the failure the channel is marked failed, and the remaining writes never reach the
    // double.
    for (int i = 0; i < 6; ++i) {
        protocol_.write(static_cast<uint16_t>(0x100 + i), {1});
    }
    EXPECT_TRUE(channel_.failed());
    EXPECT_EQ(hiddouble::count(Call::SendFeature), 3);  // two that worked, one that failed
    // The failure closes both collections and announces their removal.
    ASSERT_TRUE(pumpUntil([&] { return window_.count(0) == 2; }));
    const QStringList lines = warnings_.all();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(GetParam().fault)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(std::strerror(GetParam().error))) << lines[0].toStdString();
    EXPECT_TRUE(pumpUntil([] { return hiddouble::openHandles() == 0; }));

    // Plugged in again, it is opened again.
    hiddouble::detach("/dev/hidraw-a");
    hiddouble::attach("/dev/hidraw-a", {kConsumer, kVendor});
    // Arrivals now number four: two from the first attach and two from this one.
    ASSERT_TRUE(pumpUntil([&] { return window_.count(1) == 4; }));
    // A new transfer clears the failed mark. 0x101 was the second write, one of the two that
    // worked, and the double's memory kept it across detach and attach.
    channel_.beginTransfer();
    EXPECT_EQ(protocol_.read(0x101, 1), std::vector<uint8_t>{1});
}

INSTANTIATE_TEST_SUITE_P(Errors, HidapiFailures,
                         ::testing::Values(Failure{"Gone", ENODEV, "the mouse is gone"},
                                           Failure{"NoAnswer", EIO, "did not answer"},
                                           Failure{"Timeout", ETIMEDOUT, "did not answer"}),
                         tx::test::CaseName());

TEST_F(HidapiLinkTest, ReadersEndPromptlyOnClose) {
    registerLink();
    hiddouble::attach("/dev/hidraw-a", {kConsumer});
    hiddouble::attach("/dev/hidraw-b", {kVendor});
    // One reader per node, both blocked waiting for input.
    ASSERT_TRUE(pumpUntil([] { return hiddouble::readersWaiting() == 2; }));
    const auto t0 = std::chrono::steady_clock::now();
    link_.close();
    // A hang shows as seconds; a reader looks at its stop flag every read.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
    // After close, no handle is open and no reader is still waiting.
    EXPECT_EQ(hiddouble::openHandles(), 0);
    EXPECT_EQ(hiddouble::readersWaiting(), 0);
}

}  // namespace
}  // namespace tx::test
