// The service window on the real link over the hidapi double: a device that
// fails, `--hid auto` handing over between the real and the virtual mouse,
// and the same with a running virtual mouse.
#include "ProgramRunner.h"
#include "ServiceFakes.h"
#include "TestFolders.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"
#include "service/CVelmorhidDlg.h"
#include "service/link/AutoLink.h"
#include "service/link/HidapiLink.h"
#include "service/link/VirtualLink.h"
#include "tests/support/hidapi/HidapiDouble.h"

#include <gtest/gtest.h>
#include <QDir>
#include <cerrno>

namespace tx::test {
namespace {

using namespace std::chrono_literals;
using common::MouseSettings;
using Message = RecordingWindow::Message;
namespace msg = tx::msg;

constexpr uint16_t kConsumer = service::kConsumerUsagePage;
constexpr uint16_t kVendor = service::kVendorUsagePage;
const Message kReadBack{msg::kMouseChanged, msg::kChangedReadBack, 0};

// Mouse memory whose read-back is recognisable: profile p, DPI stage index p.
vmouse::VirtualMouse::Memory memoryWithProfile(uint8_t profile) {
    auto memory = vmouse::VirtualMouse::factoryMemory();
    memory[0x2C] = profile;
    return memory;
}

class ServiceOnDouble : public ::testing::Test {
protected:
    ServiceOnDouble() {
        hiddouble::reset();
        QDir().mkpath(folders_.configHome() + "/TX90R4/GamingMouse");
        setFileInt("TrayEnabled", 0);
    }
    ~ServiceOnDouble() override {
        window_.reset();
        link_.reset();
        hiddouble::reset();
    }
    void createWindow(std::unique_ptr<service::HidLink> link) {
        link_ = std::move(link);
        service::CVelmorhidDlg::Environment env;
        env.link = link_.get();
        env.host = &host_;
        env.clock = &clock_;
        env.programFolder = folders_.scratch() + "/";
        env.configHome = folders_.configHome();
        env.startTray = [] {};
        env.newMacroBase = [] { return QStringLiteral("Macro"); };
        env.listen = false;
        window_ = std::make_unique<service::CVelmorhidDlg>(env);
        ASSERT_EQ(window_->create(), 0);
    }
    QString userFile() const { return folders_.configHome() + "/TX90R4/GamingMouse/Mouse.ini"; }
    int fileInt(const char* key) const {
        return common::ProfileFile(userFile()).GetInt("Setting", key, -99);
    }
    void setFileInt(const char* key, int value) {
        common::ProfileFile(userFile()).WriteInt("Setting", key, value);
    }
    size_t readBacks() {
        const auto& m = config_.messages();
        return static_cast<size_t>(std::count(m.begin(), m.end(), kReadBack));
    }
    int64_t send(uint32_t message) { return platform::sendMessage(window_.get(), message, 0, 0); }
    static void plugReal() { hiddouble::attach("/dev/hidraw-a", {kConsumer, kVendor}); }

    TestFolders folders_;
    ManualClock clock_;
    RecordingHostActions host_;
    RecordingWindow config_{msg::kConfigTitle};
    std::unique_ptr<service::HidLink> link_;
    std::unique_ptr<service::CVelmorhidDlg> window_;
};

TEST_F(ServiceOnDouble, DeviceFailingMidTransferThenPluggedAgain) {
    hiddouble::setMemory(memoryWithProfile(3));
    createWindow(std::make_unique<service::HidapiLink>(hiddouble::monitors()));
    plugReal();
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 1; }));
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_EQ(fileInt("Profile"), 3);

    hiddouble::failAfter(5, EIO);
    const size_t before = hiddouble::records().size();
    EXPECT_EQ(send(msg::kSendAll), 0);
    // The upload stopped at the failing report instead of sending its 100.
    EXPECT_LE(hiddouble::records().size() - before, 8u);
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    EXPECT_FALSE(common::PendingChanges::stamp(userFile()).isEmpty());

    // Plugged again, the mouse gets the whole upload: the file wins over
    // the mix the cut-off upload left in it.
    hiddouble::detach("/dev/hidraw-a");
    hiddouble::setMemory(memoryWithProfile(1));
    plugReal();
    ASSERT_TRUE(pumpUntil([&] { return common::PendingChanges::stamp(userFile()).isEmpty(); }));
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_EQ(fileInt("Profile"), 3);
    EXPECT_EQ(hiddouble::memory()[0x2C], 3);
}

TEST_F(ServiceOnDouble, ReadBackThatFailsLeavesTheFileAlone) {
    setFileInt("Profile", 2);
    setFileInt("DoubleClickSpeed", 40);
    createWindow(std::make_unique<service::HidapiLink>(hiddouble::monitors()));
    hiddouble::setMemory(memoryWithProfile(4));
    hiddouble::failAfter(20, EIO);  // in the middle of the read-back
    plugReal();
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(readBacks(), 0u);
    EXPECT_EQ(fileInt("Profile"), 2);
    EXPECT_EQ(fileInt("DoubleClickSpeed"), 40);
    EXPECT_EQ(window_->settings().doubleClickSpeed, 40);
}

// The virtual side is the fake link; the real side the double.
TEST_F(ServiceOnDouble, AutoHandsOverBetweenRealAndVirtualMouse) {
    auto owned = std::make_unique<FakeMouseLink>();
    FakeMouseLink& virtualMouse = *owned;
    virtualMouse.mouse.setMemory(memoryWithProfile(2));
    hiddouble::setMemory(memoryWithProfile(4));
    auto autoLink = std::make_unique<service::AutoLink>(
        std::make_unique<service::HidapiLink>(hiddouble::monitors()), std::move(owned));
    service::AutoLink& link = *autoLink;
    createWindow(std::move(autoLink));
    virtualMouse.plug();
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 1; }));
    EXPECT_EQ(fileInt("Profile"), 2);
    EXPECT_FALSE(link.servingReal());

    plugReal();
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 2; }));
    EXPECT_TRUE(link.servingReal());
    EXPECT_EQ(fileInt("Profile"), 4);
    EXPECT_EQ(fileInt("Device"), 1);
    const auto& states = window_->devices();
    EXPECT_EQ(states.size(), 4u);

    // Requests and input now belong to the real mouse.
    virtualMouse.calls.clear();
    setFileInt("PollingRate", 5);
    send(msg::kWriteReportRate);
    EXPECT_EQ(hiddouble::memory()[0x32], 5);
    EXPECT_TRUE(virtualMouse.calls.empty());
    virtualMouse.input({8, 0xFF, 0x44, 0, 0, 0, 0, 0, 0});
    hiddouble::input({8, 0xFF, 0x45, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(pumpUntil([&] { return !host_.codes().empty(); }));
    EXPECT_EQ(host_.codes(), std::vector<int>{0x45});

    // Unplugged: announced closed, then the virtual mouse is served again.
    hiddouble::detach("/dev/hidraw-a");
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 3; }));
    EXPECT_FALSE(link.servingReal());
    EXPECT_EQ(fileInt("Profile"), 2);
    EXPECT_EQ(fileInt("Device"), 1);
    setFileInt("PollingRate", 6);
    send(msg::kWriteReportRate);
    EXPECT_EQ(virtualMouse.mouse.memory()[0x32], 6);
}

// The service started with no mouse at all: the double plugged in, read back,
// unplugged; then the virtual mouse program started and served.
TEST_F(ServiceOnDouble, AutoFromNoMouseToTheRealAndThenTheVirtualMouse) {
    hiddouble::setMemory(memoryWithProfile(4));
    auto autoLink = std::make_unique<service::AutoLink>(
        std::make_unique<service::HidapiLink>(hiddouble::monitors()),
        std::make_unique<service::VirtualLink>());
    service::AutoLink& link = *autoLink;
    createWindow(std::move(autoLink));
    EXPECT_EQ(readBacks(), 0u);

    // What the service says it serves follows, whatever "Device" says.
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesNothing);
    EXPECT_EQ(fileInt("Device"), 1);

    plugReal();
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 1; }));
    EXPECT_EQ(fileInt("Profile"), 4);
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesMouse);
    hiddouble::detach("/dev/hidraw-a");
    ASSERT_TRUE(pumpUntil([&] { return fileInt("Device") == 0; }));
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesNothing);

    ProgramRunner mouse(binDir() + "/tx90r4-vmouse",
                        {"--memory", folders_.scratch() + "/vmouse.bin"});
    ASSERT_TRUE(mouse.start());
    ASSERT_TRUE(pumpUntil([&] { return readBacks() == 2; }, 20s));
    EXPECT_FALSE(link.servingReal());
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesVirtualMouse);
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_EQ(fileInt("Profile"), 0);  // the virtual mouse's factory memory
}

}  // namespace
}  // namespace tx::test
