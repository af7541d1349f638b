// The service's main window: start-up, the device notifications, every
// message of the table with the device-open flag set and clear, the input
// reports and the end.
#include "CaseName.h"
#include "ServiceFakes.h"
#include "ServiceWindowFixture.h"
#include "TestFolders.h"
#include "TransferFixture.h"
#include "common/ButtonFunction.h"
#include "common/DesktopOptions.h"
#include "common/MacroFile.h"
#include "common/MouseSettings.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/ProfileLinks.h"
#include "common/WindowMessages.h"
#include "platform/StandardMessages.h"
#include "service/CVelmorhidDlg.h"
#include "service/ProfileFollower.h"
#include "service/host/FocusWatcher.h"
#include "service/host/Notifier.h"
#include "service/protocol/DeviceEncoding.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tx::test {
namespace {

using common::MouseSettings;
using service::CVelmorhidDlg;
using Message = RecordingWindow::Message;
namespace msg = tx::msg;

// No user file exists yet, so create() has to copy the Mouse.ini that the fixture's constructor
// saved with shipped defaults. DoubleClickSpeed 12 is the value expected from that copy, and
// Device 1 follows from the link's default acceptance.
TEST_F(ServiceWindowTest, FirstStartCopiesTheDefaultsAndStartsTheTray) {
    createWindow();
    ASSERT_TRUE(QFile::exists(userFile()));
    EXPECT_EQ(fileInt("DoubleClickSpeed"), 12);
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_TRUE(window_->deviceOpen());  // the registration result
    EXPECT_EQ(trayStarts_, 1);
    // The end-marker timer is armed once at creation as a single shot of 15000 ms; the
    // refused-registration test shows what it sends when it fires.
    EXPECT_TRUE(window_->endMarkerTimerActive());
    EXPECT_EQ(window_->endMarkerTimerPeriod(), std::chrono::milliseconds(15000));
    EXPECT_TRUE(window_->endMarkerTimerSingleShot());
    // No collection has been announced yet, so creation alone sends nothing over the link.
    EXPECT_TRUE(link_.calls.empty());
}

// The user file is written before createWindow(), so the start-up copy of the defaults must leave
// it alone: DoubleClickSpeed stays 40 rather than 12. With TrayEnabled 0 the startTray hook is
// never called.
TEST_F(ServiceWindowTest, ExistingUserFileIsKeptAndTrayOffIsRespected) {
    QDir().mkpath(folders_.configHome() + "/TX90R4/GamingMouse");
    common::ProfileFile(userFile()).WriteInt("Setting", "TrayEnabled", 0);
    common::ProfileFile(userFile()).WriteInt("Setting", "DoubleClickSpeed", 40);
    createWindow();
    EXPECT_EQ(fileInt("DoubleClickSpeed"), 40);
    EXPECT_EQ(trayStarts_, 0);
}

// With accept false, FakeMouseLink::start() returns false. The device stays closed, Device is
// written 0, and requests that need the mouse send nothing.
TEST_F(ServiceWindowTest, RefusedRegistrationSendsOnlyTheEndMarkersToDeviceZero) {
    link_.accept = false;
    createWindow();
    EXPECT_FALSE(window_->deviceOpen());
    EXPECT_EQ(fileInt("Device"), 0);
    send(msg::kSendAll);
    send(msg::kWriteLighting);
    EXPECT_TRUE(link_.calls.empty());

    // A timer id other than kEndMarkerTimer sends nothing and leaves the timer running.
    send(platform::WM_TIMER, 1234);
    EXPECT_TRUE(link_.calls.empty());
    // Only the end-marker timer id sends. Its five reports go to device 0 because no collection
    // was found, and the timer stops after firing. substr(16, 4) picks bytes 8 and 9 of each
    // report.
    send(platform::WM_TIMER, CVelmorhidDlg::kEndMarkerTimer);
    EXPECT_FALSE(window_->endMarkerTimerActive());
    ASSERT_EQ(link_.calls.size(), 5u);
    for (const auto& call : link_.calls) {
        EXPECT_EQ(call.deviceId, 0);
        EXPECT_EQ(call.hex().substr(16, 4), "FFFF");
    }
}

// Device is set to 7 first, so reading 1 after the plug shows that the plug itself wrote the key.
TEST_F(ServiceWindowTest, BothCollectionsStartTheReadBack) {
    createWindow();
    setFileInt("Device", 7);
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectVendor), FakeMouseLink::kVendorId);
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectConsumer), FakeMouseLink::kConsumerId);
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{msg::kMouseChanged, 0, 0}}));
    // Two tray starts: one at creation and one when the mouse arrived.
    EXPECT_EQ(trayStarts_, 2);
    // The read-back: the factory memory of the fake mouse lands in the file.
    EXPECT_EQ(fileInt("PollingRate"), 2);
    EXPECT_EQ(fileInt("LedMode"), 3);
    // The read-back reads the whole memory, hence the many calls. The later single-request tests
    // clear this log in createPlugged().
    EXPECT_GT(link_.calls.size(), 40u);

    // An unplug writes Device 0 but keeps both entries of the device list, so the ids stay known
    // for the next plug.
    link_.unplug();
    QCoreApplication::processEvents();
    EXPECT_EQ(fileInt("Device"), 0);
    EXPECT_EQ(window_->devices().size(), 2u);  // the list is kept
}

// The configuration window asks what the service serves and is told
// unasked whenever that changes; the "Device" key (written 1 at start) has
// no say in it.
TEST_F(ServiceWindowTest, SaysWhichMouseItServes) {
    // Device reads 1 here, yet the answer is kServesNothing. The fixture set config_.setAside to
    // kLinkServed, so these posts land in setAsideReceived and not in received.
    createWindow();
    EXPECT_EQ(fileInt("Device"), 1);
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesNothing);
    config_.messages();
    EXPECT_EQ(config_.setAsideReceived,
              (std::vector<Message>{{msg::kLinkServed, msg::kServesNothing, 0}}));

    // Across one plug, one unplug and the two queries between them, the window posts four
    // kLinkServed messages: two per state, in the order the state changed.
    config_.setAsideReceived.clear();
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesMouse);
    link_.unplug();
    QCoreApplication::processEvents();
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesNothing);
    config_.messages();
    EXPECT_EQ(config_.setAsideReceived, (std::vector<Message>{
                                            {msg::kLinkServed, msg::kServesMouse, 0},
                                            {msg::kLinkServed, msg::kServesMouse, 0},
                                            {msg::kLinkServed, msg::kServesNothing, 0},
                                            {msg::kLinkServed, msg::kServesNothing, 0},
                                        }));

    // servesVirtualMouse() now answers true, so the same plug is reported as kServesVirtualMouse.
    link_.virtualMouse = true;
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(send(msg::kLinkServed), msg::kServesVirtualMouse);
}

// Only the vendor collection is announced, with id 0x33. No read-back starts, and both selectors
// resolve to that one device until a consumer collection appears.
TEST_F(ServiceWindowTest, OneCollectionAloneReadsNothing) {
    createWindow();
    link_.announceOne({1, 0x33, 1, service::kVendorUsagePage});
    QCoreApplication::processEvents();
    EXPECT_TRUE(link_.calls.empty());
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectVendor), 0x33);
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectConsumer), 0x33);
}

// The vendor collection is announced before the consumer one, the reverse of plug(), and each
// selector still gets its own id.
TEST_F(ServiceWindowTest, VendorFirstStillFindsEachCollection) {
    createWindow();
    link_.announceOne({1, 0x41, 1, service::kVendorUsagePage});
    link_.announceOne({1, 0x42, 1, service::kConsumerUsagePage});
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectVendor), 0x41);
    EXPECT_EQ(window_->devices().deviceIdFor(service::kSelectConsumer), 0x42);
}

TEST_F(ServiceWindowTest, ForgedNotificationsAreIgnored) {
    createWindow();
    // Each of these tokens is paired with wParam 1. All of them must be dropped for the device
    // list to stay empty at the end.
    for (int64_t token : {int64_t{0}, int64_t{1}, int64_t{12345}, int64_t{-1}}) {
        send(msg::kDeviceState, 1, token);
    }
    link_.plug();
    send(msg::kDeviceState, 2, 1);  // right token, wrong wParam
    EXPECT_EQ(window_->devices().size(), 0u);
}

// Each request of the table: what goes to the mouse inside the bracket.
struct RequestCase {
    // Used by CaseName to build each instance's test name.
    const char* name;
    uint32_t message;
    int64_t w, l;
    std::vector<std::string> inside;  // between F5:0 and F5:1
    // Set for a request that sends even with the device closed; its first call must then go to
    // device 0.
    bool evenWhenClosed = false;
};

class Requests : public ServiceWindowTest, public ::testing::WithParamInterface<RequestCase> {};

// createPlugged() clears the read-back's calls, so the log holds only this request. Every request
// here returns 0 and is wrapped in F5:0 ... F5:1.
TEST_P(Requests, OpenDeviceGetsTheBracketedWrites) {
    createPlugged();
    EXPECT_EQ(send(GetParam().message, GetParam().w, GetParam().l), 0);
    std::vector<std::string> expected = {"F5:0"};
    expected.insert(expected.end(), GetParam().inside.begin(), GetParam().inside.end());
    expected.push_back("F5:1");
    EXPECT_EQ(signatures(link_.calls), expected);
}

// Registration is refused. In the table only the Button case sets evenWhenClosed, and it sends its
// end markers to device 0.
TEST_P(Requests, ClosedDeviceGetsNothing) {
    link_.accept = false;
    createWindow();
    send(GetParam().message, GetParam().w, GetParam().l);
    if (GetParam().evenWhenClosed) {
        ASSERT_FALSE(link_.calls.empty());
        EXPECT_EQ(link_.calls.front().deviceId, 0);
    } else {
        EXPECT_TRUE(link_.calls.empty());
    }
}

// The five signatures the end-marker timer sends. Their count matches the five calls in the
// refused-registration test, and the Button case expects them after its own write.
const std::vector<std::string> kEndMarkers = {"F3:00EA", "F3:01AA", "F3:025A", "F3:030A",
                                              "F3:03BA"};

// a is taken by value, so the caller's vector stays untouched and the joined copy is returned.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// w and l are the request's two message parameters. For kWriteButton w is the profile and l the
// button, as the out-of-range test below shows. DpiNotAcceleration sends w 0xFF with l 0, so it
// writes the DPI stage and does not apply the acceleration preset.
INSTANTIATE_TEST_SUITE_P(
    Table, Requests,
    ::testing::Values(
        RequestCase{"Lighting",
                    msg::kWriteLighting,
                    0,
                    0,
                    {"F3:0446", "F3:0448", "F3:044D", "F3:044F", "F1:2,4"}},
        RequestCase{"DpiStage", msg::kWriteDpiStage, 0, 0, {"F3:0042", "F1:2,2"}},
        RequestCase{"KeyTable", msg::kWriteKeyTable, 0, 0, {"A:04", "A:05"}},
        RequestCase{"ReportRate", msg::kWriteReportRate, 0, 3, {"F3:0032", "F3:0038"}},
        RequestCase{"Wheel", msg::kWriteWheel, 0, 0, {"F3:0020", "F1:1,1"}},
        RequestCase{"DoubleClick", msg::kWriteDoubleClick, 0, 0, {"F6:0C", "F1:2,2"}},
        RequestCase{
            "DpiNotAcceleration", msg::kWriteDpiOrAcceleration, 0xFF, 0, {"F3:0042", "F1:2,2"}},
        RequestCase{"Profile", msg::kWriteProfile, 0, 0, {"F3:002C", "F1:2,1", "F3:00EA"}},
        RequestCase{"Button", msg::kWriteButton, 3, 2, concat({"F3:02AA"}, kEndMarkers), true},
        RequestCase{"DpiStageEntry",
                    msg::kWriteDpiStageEntry,
                    2,
                    0,
                    {"F3:0050", "F3:0110", "F3:01C0", "F3:0270", "F3:0320", "F1:2,2"}},
        // No macro with number 2: no slot is emptied.
        RequestCase{"MacroCleared", msg::kWriteMacro, 2, 1, {}}),
    tx::test::CaseName());

// The whole upload is 101 signatures: the bracket, 98 writes and one read. kSendAllOther must give
// exactly the same sequence.
TEST_F(ServiceWindowTest, SendAllIsBracketedAndOnlyWhenOpen) {
    createPlugged();
    send(msg::kSendAll);
    const auto sent = signatures(link_.calls);
    ASSERT_EQ(sent.size(), 101u);
    EXPECT_EQ(sent[0], "F5:0");
    EXPECT_EQ(sent[1], "F3:003E");
    EXPECT_EQ(sent[99], "F2:002C") << "the read that confirms the mouse took it all";
    EXPECT_EQ(sent[100], "F5:1");
    link_.calls.clear();
    send(msg::kSendAllOther);
    EXPECT_EQ(signatures(link_.calls), sent);
}

// The very wide values guard against truncation. 1 << 40 and 1 << 32 cut to 32 bits give 0, a
// valid profile and macro number, and 1 << 33 gives stage 0. Rejected values send nothing at all,
// not even the bracket.
TEST_F(ServiceWindowTest, IndexesOutsideTheTablesAreIgnored) {
    createPlugged();
    for (const auto& [p, b] : std::vector<std::pair<int64_t, int64_t>>{
             {5, 0}, {-1, 0}, {0, 9}, {0, -1}, {int64_t{1} << 40, 0}}) {
        send(msg::kWriteButton, p, b);
    }
    for (int64_t stage : {int64_t{-1}, int64_t{6}, int64_t{1} << 33}) {
        send(msg::kWriteDpiStageEntry, stage);
    }
    for (int64_t number : {int64_t{-1}, int64_t{20}, int64_t{1} << 32, int64_t{-200}}) {
        send(msg::kWriteMacro, number, 1);
        send(msg::kWriteMacro, number, 0);
    }
    EXPECT_TRUE(link_.calls.empty());
    // The last number is still one (no macro has it: nothing inside).
    send(msg::kWriteMacro, 19, 1);
    EXPECT_EQ(signatures(link_.calls), (std::vector<std::string>{"F5:0", "F5:1"}));
}

// PollingRate 7 is written after the plug. The second report (index 1, after F5:0) carries 07
// three times, so the request reloaded the file and did not reuse the value read back.
TEST_F(ServiceWindowTest, RequestsReloadTheFileFirst) {
    createPlugged();
    setFileInt("PollingRate", 7);
    send(msg::kWriteReportRate);
    EXPECT_EQ(link_.sends().at(1).hex(), "02F33200060000000700070007000000");
}

// The file's profile changes to 3, but the window's settings keep profile 0 after a macro request.
TEST_F(ServiceWindowTest, MacroByNumberDoesNotReload) {
    createPlugged();
    setFileInt("Profile", 3);
    send(msg::kWriteMacro, 0, 0);
    EXPECT_EQ(window_->settings().profile, 0);
}

// Only w 0xFF with l 0xFF takes the preset path. Acceleration 7 reaches the host actions, which
// shows the file was reloaded, and nothing goes to the mouse.
TEST_F(ServiceWindowTest, AccelerationPresetNeedsBothFF) {
    createPlugged();
    setFileInt("Acceleration", 7);
    send(msg::kWriteDpiOrAcceleration, 0xFF, 0xFF);
    EXPECT_EQ(host_.presets, std::vector<int>{7});
    EXPECT_TRUE(link_.calls.empty());
}

// Any value other than the two button-up messages, such as 0x201, counts nothing. Each counted
// click posts the running totals, left in wParam and right in lParam: {1,0}, then {2,0}, then
// {2,1}.
TEST_F(ServiceWindowTest, ClickCounting) {
    createPlugged();
    send(msg::kCountClick, platform::WM_LBUTTONUP);
    send(msg::kCountClick, platform::WM_LBUTTONUP);
    send(msg::kCountClick, platform::WM_RBUTTONUP);
    send(msg::kCountClick, 0x201);
    EXPECT_EQ(fileInt("LeftCount"), 2);
    EXPECT_EQ(fileInt("RightCount"), 1);
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{msg::kClickCounts, 1, 0},
                                                        {msg::kClickCounts, 2, 0},
                                                        {msg::kClickCounts, 2, 1}}));
}

// With the device closed, a click is neither saved nor posted.
TEST_F(ServiceWindowTest, ClicksAreNotCountedWhileClosed) {
    link_.accept = false;
    createWindow();
    send(msg::kCountClick, platform::WM_LBUTTONUP);
    EXPECT_EQ(fileInt("LeftCount"), 0);
    EXPECT_TRUE(config_.messages().empty());
}

// Turning the tray off closes both companions with WM_CLOSE then WM_QUIT and starts nothing.
// Turning it back on calls startTray a second time.
TEST_F(ServiceWindowTest, TrayEnabledStartsOrClosesTheCompanions) {
    createWindow();
    setFileInt("TrayEnabled", 0);
    send(msg::kTrayEnabledChanged);
    const std::vector<Message> closing = {{platform::WM_CLOSE, 0, 0}, {platform::WM_QUIT, 0, 0}};
    EXPECT_EQ(tray_.messages(), closing);
    EXPECT_EQ(config_.messages(), closing);
    EXPECT_EQ(trayStarts_, 1);
    setFileInt("TrayEnabled", 1);
    send(msg::kTrayEnabledChanged);
    EXPECT_EQ(trayStarts_, 2);
}

// PollingRate 6 in the file is not taken: the 2 loaded at creation remains, since only the two
// flag keys are read.
TEST_F(ServiceWindowTest, ReadFlagsReadsOnlyTwoKeys) {
    createWindow();
    setFileInt("TrayEnabled", 0);
    setFileInt("UniversalScrollEnabled", 1);
    setFileInt("PollingRate", 6);
    send(msg::kReadFlags);
    EXPECT_EQ(window_->settings().trayEnabled, 0);
    EXPECT_EQ(window_->settings().universalScrollEnabled, 1);
    EXPECT_EQ(window_->settings().pollingRate, 2);
}

// An arrival waits 5000 ms on the manual clock before starting the tray and writing Device 1. A
// removal closes both companions and also tells the configuration window kMouseUnplugged.
TEST_F(ServiceWindowTest, MouseDataArrivalAndRemoval) {
    createWindow();
    setFileInt("Device", 0);
    send(msg::kMouseData, msg::kMouseArrived);
    EXPECT_EQ(clock_.waits,
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)});
    EXPECT_EQ(trayStarts_, 2);
    EXPECT_EQ(fileInt("Device"), 1);

    send(msg::kMouseData, msg::kMouseRemoved);
    EXPECT_EQ(fileInt("Device"), 0);
    EXPECT_EQ(tray_.messages(),
              (std::vector<Message>{{platform::WM_CLOSE, 0, 0}, {platform::WM_QUIT, 0, 0}}));
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{platform::WM_CLOSE, 0, 0},
                                                        {platform::WM_QUIT, 0, 0},
                                                        {msg::kMouseUnplugged, 0, 0}}));
    // An unknown wParam touches nothing, so the key keeps the 0 that the removal wrote.
    send(msg::kMouseData, 0x1234);
    EXPECT_EQ(fileInt("Device"), 0);
}

// With journal_ set, postToCompanion records each post in order across both windows. Turning the
// tray off gives four entries; destroy() adds a WM_CLOSE to the configuration window and then to
// the tray.
TEST_F(ServiceWindowTest, CompanionsCloseInTheirOrder) {
    std::vector<std::pair<std::string, uint32_t>> journal;
    journal_ = &journal;
    createWindow();
    setFileInt("TrayEnabled", 0);
    send(msg::kTrayEnabledChanged);  // tray first, each WM_CLOSE then WM_QUIT
    window_->destroy();              // the configuration window first, WM_CLOSE only
    const std::string tray = msg::kTrayTitle;
    const std::string config = msg::kConfigTitle;
    EXPECT_EQ(journal, (std::vector<std::pair<std::string, uint32_t>>{
                           {tray, platform::WM_CLOSE},
                           {tray, platform::WM_QUIT},
                           {config, platform::WM_CLOSE},
                           {config, platform::WM_QUIT},
                           {config, platform::WM_CLOSE},
                           {tray, platform::WM_CLOSE},
                       }));
}

// destroy() is called twice, yet each companion gets a single WM_CLOSE and the clock records one
// 1000 ms wait, so the second call adds no posts or waits.
TEST_F(ServiceWindowTest, DestroyClosesTheCompanionsAndWaits) {
    createWindow();
    window_->destroy();
    window_->destroy();
    EXPECT_EQ(tray_.messages(), (std::vector<Message>{{platform::WM_CLOSE, 0, 0}}));
    EXPECT_EQ(config_.messages(), (std::vector<Message>{{platform::WM_CLOSE, 0, 0}}));
    EXPECT_EQ(clock_.waits,
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    EXPECT_GE(link_.closes, 1);
}

// Input reports.
struct InputCase {
    const char* name;
    // Written to the file and loaded by a reloading request before the report arrives.
    int profile;  // current profile before
    std::vector<uint8_t> report;
    // Messages to the configuration window, after the set-up traffic is cleared.
    std::vector<Message> posted;  // to the configuration window
    std::vector<int> hostCodes;
    int profileAfter;
    std::vector<std::string> sent;
};

class InputReports : public ServiceWindowTest, public ::testing::WithParamInterface<InputCase> {};

// Pads the given leading bytes with zeros to size, 16 by default. For example, report({0x08, 0x01,
// 0x03}, 8) is eight bytes, which the ShortReport case expects to be ignored.
std::vector<uint8_t> report(std::initializer_list<uint8_t> head, size_t size = 16) {
    std::vector<uint8_t> bytes(head);
    bytes.resize(size, 0);
    return bytes;
}

TEST_P(InputReports, ReachTheirReceivers) {
    const InputCase& c = GetParam();
    createPlugged();
    // The file's profile becomes the window's current one through the reloading request below. The
    // link calls and posts of these set-up requests are cleared before the report is fed in.
    setFileInt("Profile", c.profile);
    send(msg::kReadFlags);  // no reload: a request that reloads without writing
    send(msg::kWriteMacro, 0, 1);
    send(msg::kTrayEnabledChanged);  // reloads
    link_.calls.clear();
    config_.messages();
    config_.received.clear();

    link_.input(c.report);
    // A profile step waits for the service's own thread.
    EXPECT_TRUE(link_.calls.empty());
    QCoreApplication::processEvents();

    EXPECT_EQ(config_.messages(), c.posted);
    EXPECT_EQ(host_.performed, c.hostCodes);
    EXPECT_EQ(window_->currentProfile(), c.profileAfter);
    EXPECT_EQ(link_.sentHex(), c.sent);
}

// Sent after every profile write caused by a report. Its bytes F1 02 01 match the F1:2,1 signature
// of the Profile request.
const std::string kCommitProfile = "02F10201000000000000000000000000";

// Status reports begin 08: the second byte picks what is posted in wParam (01 gives 9, 02 gives 8,
// 09 gives 10) and the third byte is posted in lParam. Reports beginning 00 FF carry a code: 0x17
// steps the profile up and 0x18 down, clamped to 0..4. A clamped step still writes and commits the
// unchanged profile, whose number sits in byte 8 of the write.
INSTANTIATE_TEST_SUITE_P(
    Table, InputReports,
    ::testing::Values(
        InputCase{"ProfileStatus",
                  1,
                  report({0x08, 0x01, 0x03}),
                  {{msg::kMouseChanged, 9, 3}},
                  {},
                  1,
                  {}},
        InputCase{
            "DpiStatus", 0, report({0x08, 0x02, 0x04}), {{msg::kMouseChanged, 8, 4}}, {}, 0, {}},
        InputCase{"LightingStatus",
                  0,
                  report({0x08, 0x09, 0x10}),
                  {{msg::kMouseChanged, 10, 16}},
                  {},
                  0,
                  {}},
        InputCase{"ProfileUpAtTheTop",
                  4,
                  report({0x00, 0xFF, 0x17}),
                  {{msg::kMouseChanged, 9, 4}},
                  {},
                  4,
                  {"02F32C00020000000400000000000000", kCommitProfile}},
        InputCase{"ProfileUp",
                  1,
                  report({0x00, 0xFF, 0x17}),
                  {{msg::kMouseChanged, 9, 2}},
                  {},
                  2,
                  {"02F32C00020000000200000000000000", kCommitProfile}},
        InputCase{"ProfileDownAtTheBottom",
                  0,
                  report({0x00, 0xFF, 0x18}),
                  {{msg::kMouseChanged, 9, 0}},
                  {},
                  0,
                  {"02F32C00020000000000000000000000", kCommitProfile}},
        InputCase{"SelectAllFromStatusReportId", 0, report({0x08, 0xFF, 0x44}), {}, {0x44}, 0, {}},
        InputCase{"ShowDesktop", 0, report({0x00, 0xFF, 0x55}), {}, {0x55}, 0, {}},
        InputCase{"CodeBetweenRanges", 0, report({0x00, 0xFF, 0x49}), {}, {}, 0, {}},
        InputCase{"CodeAboveRanges", 0, report({0x00, 0xFF, 0x56}), {}, {}, 0, {}},
        InputCase{"ShortReport", 0, report({0x08, 0x01, 0x03}, 8), {}, {}, 0, {}},
        InputCase{"ShortHostAction", 0, report({0x00, 0xFF, 0x40}, 3), {}, {}, 0, {}},
        InputCase{"OtherReport", 0, report({0x01, 0x02, 0x03}), {}, {}, 0, {}}),
    tx::test::CaseName());

// Changes saved while the mouse was away: at open the file's pending changes
// go to the mouse (the file wins); with none pending it is read back.
class PendingAtOpen : public ServiceWindowTest {
protected:
    using Marker = common::PendingChanges::Marker;

    // The macro folder is the Macro folder beside the user file.
    QString macroPath(const QString& name) const {
        return common::MacroFile::path(folders_.configHome() + "/TX90R4/GamingMouse/Macro/", name);
    }
    // The user's file with a colour the fake mouse does not hold and a macro
    // button on button 7 of the first profile, saved with the marker as given.
    void saveChange(Marker marker, int32_t colour = 0x123456) {
        // reload() keeps every value already in the user file, so only the colour and button 7
        // (index 6) differ from what the mouse holds.
        auto s = std::make_unique<MouseSettings>();
        s->reload(userFile());
        s->ledColor = colour;
        auto& button = s->groups[0].buttons[6];
        button.code = common::kCodeMacro;
        button.number = 1;
        button.setMacro(QStringLiteral("burst"));
        ASSERT_TRUE(s->save(userFile(), marker));
    }
    void saveMacro(Marker marker, uint8_t key) {
        QDir().mkpath(QFileInfo(macroPath("burst")).absolutePath());
        common::MacroBlock block{};
        block.events[0] = common::MacroEvent::key(key, true);
        // The marker decides whether this macro counts as pending at the next open.
        ASSERT_TRUE(common::MacroFile::write(macroPath("burst"), 1, 0, block, marker));
    }
    QString settingsStamp() const { return common::PendingChanges::stamp(userFile()); }
    QString macroStamp() const { return common::PendingChanges::stamp(macroPath("burst")); }
    // An upload reads once, to confirm the mouse took it; a read-back reads
    // everything.
    long reads() const {
        // Counting reads tells an upload (a single confirming read) from a read-back (many reads).
        return std::count_if(link_.calls.begin(), link_.calls.end(),
                             [](const LinkCall& c) { return c.op == LinkCall::Read; });
    }
    // The colour of the lighting record the mode bit selects.
    int32_t mouseColour() const {
        // The lighting mode byte picks a record. Records are 8 bytes apart, and the colour is
        // bytes 1 to 3 of the record, low byte first. For example, bytes 56 34 12 give 0x123456.
        const auto& m = link_.mouse.memory();
        const int record = service::encoding::lightingOf(m[service::address::kLightingBit]).index;
        const int at = service::address::kLightingRecords + 8 * record;
        return m[at + 1] | m[at + 2] << 8 | m[at + 3] << 16;
    }
    uint8_t mouseSlot0Key() const {
        // Byte 1 of the first slot is the key of its first event, as saveMacro() stored it.
        return link_.mouse.memory()[service::address::kMacroSlots + 1];
    }
    // The log is cleared between unplug and plug, so it holds only what the new open did.
    void replug() {
        link_.unplug();
        QCoreApplication::processEvents();
        link_.calls.clear();
        link_.plug();
        QCoreApplication::processEvents();
    }
};

// A first start of this version has no sync base yet: the old marker tells
// which side holds the news.
TEST_F(PendingAtOpen, WithoutABaseTheMarkerDecidesTheDirection) {
    const struct {
        const char* name;
        Marker settings;
        Marker macro;
        bool fileWins;
    } cases[] = {
        {"settings changed", Marker::Set, Marker::Keep, true},
        {"played macro changed", Marker::Keep, Marker::Set, true},
        {"nothing pending", Marker::Keep, Marker::Keep, false},
    };
    createWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the sync base each round makes every case a first start, where only the markers
        // decide.
        QFile::remove(folders_.configHome() + "/TX90R4/GamingMouse/MouseBase.sync");
        // The mouse goes back to factory memory, so its colour differs from the file's 0x123456
        // and the direction shows in the result.
        link_.mouse.setMemory(vmouse::VirtualMouse::factoryMemory());
        saveChange(c.settings);
        saveMacro(c.macro, 0x1E);
        config_.messages();
        config_.received.clear();
        replug();
        ASSERT_TRUE(window_->deviceOpen());
        EXPECT_TRUE(settingsStamp().isEmpty());
        EXPECT_TRUE(macroStamp().isEmpty());
        // Both directions end with one kMouseChanged post and no stamp left on either file.
        EXPECT_EQ(config_.messages(), (std::vector<Message>{{msg::kMouseChanged, 0, 0}}));
        if (c.fileWins) {
            EXPECT_EQ(mouseColour(), 0x123456);
            EXPECT_EQ(mouseSlot0Key(), 0x1E);
            EXPECT_EQ(common::ProfileFile(userFile()).GetInt("Setting", "LedColor", 0), 0x123456);
        } else {
            // The mouse wins: its colour replaces the file's.
            EXPECT_EQ(common::ProfileFile(userFile()).GetInt("Setting", "LedColor", 0),
                      mouseColour());
        }
    }
}

// Another program writes while the upload runs: what the mouse did not get
// stays pending and goes to it at the next open.
TEST_F(PendingAtOpen, ChangesWrittenDuringTheUploadStayPending) {
    createWindow();
    saveChange(Marker::Set);
    saveMacro(Marker::Set, 0x1E);
    QString settingsDuring;
    QString macroDuring;
    // sendReport() calls this hook after releasing its lock, so the hook can read the log and save
    // files. The first F3 write and the first send whose byte 0 is 4 each trigger a new save with
    // a fresh stamp.
    link_.afterSend = [&](size_t) {
        const auto& last = link_.calls.back();
        if (settingsDuring.isEmpty() && last.op == LinkCall::Send && last.bytes[1] == 0xF3) {
            saveChange(Marker::Set, 0x654321);
            settingsDuring = settingsStamp();
        }
        if (macroDuring.isEmpty() && last.op == LinkCall::Send && last.bytes[0] == 4) {
            saveMacro(Marker::Set, 0x1F);
            macroDuring = macroStamp();
        }
    };
    link_.plug();
    QCoreApplication::processEvents();
    // The hook is removed so the replug below runs without more saves mid-transfer.
    link_.afterSend = nullptr;
    ASSERT_FALSE(settingsDuring.isEmpty());
    ASSERT_FALSE(macroDuring.isEmpty());
    // Stamps equal to those taken mid-upload show that the upload did not clear changes it never
    // carried.
    EXPECT_EQ(settingsStamp(), settingsDuring);
    EXPECT_EQ(macroStamp(), macroDuring);
    EXPECT_EQ(mouseColour(), 0x123456) << "the upload carried what it read at its start";
    EXPECT_EQ(mouseSlot0Key(), 0x1E);

    // At this open the stamps are still set, so the newer colour and macro key go to the mouse and
    // the stamps clear.
    replug();
    EXPECT_EQ(mouseColour(), 0x654321);
    EXPECT_EQ(mouseSlot0Key(), 0x1F);
    EXPECT_TRUE(settingsStamp().isEmpty());
    EXPECT_TRUE(macroStamp().isEmpty());
}

// A window's request for the whole upload clears the marker; a single
// setting does not carry the rest of the file, so it leaves it.
TEST_F(PendingAtOpen, OnlyAWholeUploadClearsTheMarker) {
    // A single lighting write carries the colour to the mouse but keeps the stamp set. Only the
    // whole upload clears it.
    createPlugged();
    saveChange(Marker::Set);
    send(msg::kWriteLighting);
    EXPECT_EQ(mouseColour(), 0x123456);
    EXPECT_FALSE(settingsStamp().isEmpty());
    send(msg::kSendAll);
    EXPECT_TRUE(settingsStamp().isEmpty());
}

// Profiles that follow the focused program.
class StandInFocus : public service::FocusWatcher {
public:
    // Storing the callback and returning true lets the test drive focus changes by hand. focus()
    // and advise() call the stored functions directly, so they need start() and setAdvice() to
    // have run; an empty std::function throws std::bad_function_call.
    bool start(Callback callback) override {
        callback_ = std::move(callback);
        return true;
    }
    QString name() const override { return QStringLiteral("stand-in"); }
    void setAdvice(Advice advice) override { advice_ = std::move(advice); }
    void focus(const common::FocusedProgram& p) { callback_(p); }
    // As a desktop whose extension is off tells it.
    void advise(const QString& text) { advice_(text); }

private:
    Callback callback_;
    Advice advice_;
};

class FollowFocus : public ServiceWindowTest {
protected:
    // gimp_ and gimpDialog_ share one executable path, so both match the link to profile 2; shell_
    // matches no link.
    const common::FocusedProgram gimp_{"/usr/bin/gimp", "Gimp", "gimp", ""};
    const common::FocusedProgram gimpDialog_{"/usr/bin/gimp", "Gimp-dialog", "gimp", ""};
    const common::FocusedProgram shell_{"/usr/bin/bash", "XTerm", "xterm", ""};

    void SetUp() override {
        // focus_ must be set before createPlugged(), because the window takes its watcher from the
        // environment at creation.
        focus_ = &focus;
        createPlugged();
        // Profile 2 is linked to the gimp path; the switch shows up as the "02" write.
        ASSERT_TRUE(common::ProfileLinks::write(userFile(), 2, "/usr/bin/gimp"));
        ASSERT_TRUE(common::ProfileLinks::write(userFile(), 3, "org.mozilla.firefox"));
    }
    // The focus moves to p and stays for ms.
    void hold(const common::FocusedProgram& p, int ms) {
        // The focus counts only after the clock has moved and settle() is called, which lets a
        // test hold a focus for an exact number of milliseconds.
        focus.focus(p);
        clock_.advance(ms);
        window_->follower().settle();
    }
    // What reached the mouse and the window since the last look.
    std::vector<std::string> profileWrites() {
        // Profile writes start 02 F3 2C 00 02, and the profile is byte 8 (hex chars 16-17). The
        // log is cleared, so each call returns only the writes made since the previous call.
        std::vector<std::string> writes;
        for (const std::string& hex : link_.sentHex()) {
            if (hex.rfind("02F32C0002", 0) == 0) {
                writes.push_back(hex.substr(16, 2));
            }
        }
        link_.calls.clear();
        return writes;
    }
    std::vector<Message> posted() {
        // Clears the list as well, so each call sees only new posts.
        auto m = config_.messages();
        config_.received.clear();
        return m;
    }

    StandInFocus focus;
};

class RecordingNotifier : public service::Notifier {
public:
    void show(const QString& summary) override { shown.push_back(summary); }
    std::vector<QString> shown;
};

TEST_F(FollowFocus, LinkedProgramSwitchesAsAPickAndOthersReturnToTheHandChosenProfile) {
    // 150 ms is enough to switch: the file, the mouse and the configuration window all move to
    // profile 2.
    hold(gimp_, 150);
    EXPECT_EQ(window_->currentProfile(), 2);
    EXPECT_EQ(fileInt("Profile"), 2);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"02"});
    EXPECT_EQ(posted(), (std::vector<Message>{{msg::kMouseChanged, 9, 2}}));

    // Unlinked, so the switch goes to profile 0, the one the read-back found at the plug.
    hold(shell_, 150);
    EXPECT_EQ(fileInt("Profile"), 0);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"00"});
    EXPECT_EQ(posted(), (std::vector<Message>{{msg::kMouseChanged, 9, 0}}));

    // Chosen by hand in the window (or the command line): that profile is
    // where unlinked programs return to.
    setFileInt("Profile", 4);
    // Any profile request made with a new file value counts as chosen by hand.
    send(msg::kWriteProfile);
    EXPECT_EQ(window_->follower().lastChosenByHand(), 4);
    profileWrites();
    hold(gimp_, 200);
    hold(shell_, 200);
    EXPECT_EQ(profileWrites(), (std::vector<std::string>{"02", "04"}));

    // Chosen on the mouse: the same.
    link_.input(report({0x08, 0x01, 0x01}));
    EXPECT_EQ(window_->follower().lastChosenByHand(), 1);
    EXPECT_EQ(window_->follower().current(), 1);
    hold(gimp_, 150);
    hold(shell_, 150);
    EXPECT_EQ(profileWrites(), (std::vector<std::string>{"02", "01"}));
}

// The mouse arrives on its own profile: that is where unlinked programs
// return, and a focus on an unlinked program sends nothing.
TEST_F(ServiceWindowTest, ProfileReadBackFromTheMouseIsTheOneToReturnTo) {
    // The fake mouse is set to profile 3 before the plug, so the read-back brings 3 into the file
    // and the follower.
    StandInFocus focus;
    focus_ = &focus;
    auto memory = link_.mouse.memory();
    memory[service::address::kProfile] = 3;
    link_.mouse.setMemory(memory);
    createPlugged();
    ASSERT_EQ(fileInt("Profile"), 3);
    EXPECT_EQ(window_->follower().lastChosenByHand(), 3);
    EXPECT_EQ(window_->follower().current(), 3);
    focus.focus({"/usr/bin/bash", "XTerm", "xterm", ""});
    clock_.advance(150);
    window_->follower().settle();
    // The focused program is unlinked and the current profile is already 3, so no write is needed.
    EXPECT_TRUE(link_.sentHex().empty());
}

// A switch needs a focus held for at least 150 ms: 149 ms switches nothing, and one more
// millisecond on the same focus does. A new focus that leaves the profile unchanged writes
// nothing, and a 40 ms visit elsewhere never settles.
TEST_F(FollowFocus, ShortFocusAndUnchangedProfilesSendNothing) {
    struct Step {
        const char* why;
        const common::FocusedProgram* program;
        int holdMs;
        std::vector<std::string> writes;
    } const steps[] = {
        {"a focus of 50 ms switches nothing", &gimp_, 50, {}},
        {"the next focus settles alone", &shell_, 150, {}},
        {"149 ms is not yet enough", &gimp_, 149, {}},
        {"after 150 ms it switches", nullptr, 1, {"02"}},
        {"another window of the same program", &gimpDialog_, 150, {}},
        {"the same program again", &gimp_, 150, {}},
        {"quick Alt+Tab away and back", &shell_, 40, {}},
        {"... back", &gimp_, 150, {}},
    };
    for (const Step& step : steps) {
        if (step.program) {
            focus.focus(*step.program);
        }
        clock_.advance(step.holdMs);
        window_->follower().settle();
        EXPECT_EQ(profileWrites(), step.writes) << step.why;
    }
}

TEST_F(FollowFocus, SwitchedOffInTheSettingsFileFollowsNothing) {
    ASSERT_TRUE(common::DesktopOptions::writeFollowPrograms(userFile(), false));
    // Even a 500 ms hold, well past the 150 ms needed, switches nothing while following is off.
    // Turning it back on in the file is read at the next settle.
    hold(gimp_, 500);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{});
    EXPECT_EQ(fileInt("Profile"), 0);
    ASSERT_TRUE(common::DesktopOptions::writeFollowPrograms(userFile(), true));
    hold(gimp_, 150);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"02"});
}

// The user's own profile is the one chosen by hand, never one the focus
// chose: neither a replug nor a restart of the service while a linked
// program has the focus makes that program's profile the user's.
TEST_F(FollowFocus, TheUsersOwnProfileSurvivesAReplugAndARestart) {
    // Profile 1 is chosen by hand; gimp then moves the mouse to 2.
    setFileInt("Profile", 1);
    send(msg::kWriteProfile);
    hold(gimp_, 150);
    ASSERT_EQ(fileInt("Profile"), 2);
    profileWrites();

    link_.unplug();
    link_.plug();
    QCoreApplication::processEvents();
    // After the replug the mouse holds profile 2, chosen by the focus, and this does not become
    // the hand profile as a fresh mouse's profile does.
    EXPECT_EQ(window_->follower().lastChosenByHand(), 1) << "after a replug";
    hold(shell_, 150);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"01"});

    hold(gimp_, 150);
    // Resetting the window and creating it again stands for a service restart. The mouse still
    // holds profile 2, so a gimp focus writes nothing and only the unlinked focus writes 01.
    window_.reset();
    createPlugged();
    EXPECT_EQ(window_->follower().lastChosenByHand(), 1) << "after a restart";
    EXPECT_EQ(window_->follower().current(), 2);
    hold(gimp_, 150);
    hold(shell_, 150);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"01"});
    // The hand profile is kept in the file's desktop options, which is how it outlives the
    // restart.
    EXPECT_EQ(common::DesktopOptions::read(userFile()).handProfile, 1);
}

// Following turned off returns to the user's own profile at once; that
// profile is the one chosen last by hand or a fixed one, as the user set.
TEST_F(FollowFocus, TheProfileForUnlinkedProgramsAndFollowingOff) {
    setFileInt("Profile", 1);
    send(msg::kWriteProfile);
    struct Step {
        const char* why;
        std::function<void()> act;
        std::vector<std::string> writes;
    } const steps[] = {
        {"a linked program", [&] { hold(gimp_, 150); }, {"02"}},
        {"following off returns at once",
         [&] {
             common::DesktopOptions::writeFollowPrograms(userFile(), false);
             // On kFollowOptionsChanged the service goes straight back to the hand profile without
             // waiting for a focus change. Turning following on again applies the focused gimp at
             // once.
             send(msg::kFollowOptionsChanged);
         },
         {"01"}},
        {"off: the focus switches nothing", [&] { hold(gimp_, 150); }, {}},
        {"on again: the focus counts at once",
         [&] {
             common::DesktopOptions::writeFollowPrograms(userFile(), true);
             send(msg::kFollowOptionsChanged);
         },
         {"02"}},
        {"a fixed profile for unlinked programs",
         [&] {
             // No options message is sent here: the fixed profile 4 is read when the unlinked
             // focus settles.
             common::DesktopOptions::writeUnlinkedProfile(userFile(), 4);
             hold(shell_, 150);
         },
         {"04"}},
        {"back to the one chosen by hand",
         [&] {
             // -1 goes back to the last profile chosen by hand, and the message applies it at
             // once.
             common::DesktopOptions::writeUnlinkedProfile(userFile(), -1);
             send(msg::kFollowOptionsChanged);
         },
         {"01"}},
    };
    // Flushes the write from the kWriteProfile above, so each step sees only its own writes.
    profileWrites();
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(profileWrites(), step.writes) << step.why;
    }
    EXPECT_EQ(window_->follower().lastChosenByHand(), 1);
}

// A reset or an import sends the whole file with profile 1 current; the
// user's own profile stays in the suite's section and the focus decides.
TEST_F(FollowFocus, AResetOrImportKeepsTheUsersOwnProfile) {
    // The hand profile is 3, and the unlinked shell keeps the mouse on it. The file's Profile is
    // then set to 0 before the whole upload.
    setFileInt("Profile", 3);
    send(msg::kWriteProfile);
    hold(shell_, 150);
    setFileInt("Profile", 0);
    send(msg::kSendAll);
    EXPECT_EQ(fileInt("Profile"), 3);
    EXPECT_EQ(window_->currentProfile(), 3);
    const std::vector<std::string> writes = profileWrites();
    ASSERT_FALSE(writes.empty());
    // Only the last profile write is checked: it is the profile the mouse is left on.
    EXPECT_EQ(writes.back(), "03");
    EXPECT_EQ(common::DesktopOptions::read(userFile()).handProfile, 3);
}

// While the mouse is away nothing is switched or told; once it is back the
// focus settled meanwhile switches once.
TEST_F(FollowFocus, ASwitchWaitsForTheMouse) {
    // The posts from the unplug are flushed, so the check below sees only what the focus would
    // have caused.
    link_.unplug();
    QCoreApplication::processEvents();
    posted();
    hold(gimp_, 150);
    EXPECT_EQ(profileWrites(), std::vector<std::string>{});
    EXPECT_EQ(posted(), std::vector<Message>{});
    // On the plug the settled gimp focus is applied once, and the file follows.
    link_.plug();
    QCoreApplication::processEvents();
    EXPECT_EQ(profileWrites(), std::vector<std::string>{"02"});
    EXPECT_EQ(fileInt("Profile"), 2);
}

// Notices of changes made on the mouse and by the focus, one per change.
class ChangeNotices : public FollowFocus {
protected:
    void SetUp() override {
        // The notifier must be set before FollowFocus::SetUp() creates the window.
        notifier_ = &notices;
        FollowFocus::SetUp();
    }
    // The notices shown once the reports' notices reached this thread.
    std::vector<QString> shown() {
        QCoreApplication::processEvents();
        // std::exchange empties the list, so each call returns only the notices shown since the
        // previous one.
        return std::exchange(notices.shown, {});
    }

    RecordingNotifier notices;
};

TEST_F(ChangeNotices, OnePerChangeWithTheProfilesNameOrProgram) {
    // The section GROUP3 names the profile with index 3, which notices show as "Profile 4".
    // Notices number profiles from 1: index 2 shows as "Profile 3".
    common::ProfileFile(userFile()).WriteString("GROUP3", "Name", "Work");
    setFileInt("Profile", 4);
    // The window chose index 4, the top, so "profile up" below stays put and shows nothing. Each
    // "down" then shows the next lower profile, and the last leaves index 1, "Profile 2".
    send(msg::kWriteProfile);  // chosen in the window: no notice
    struct Step {
        const char* why;
        std::vector<uint8_t> report;
        std::vector<QString> shown;
    } const steps[] = {
        {"profile chosen on the mouse", report({0x08, 0x01, 0x02}), {"Profile 3"}},
        {"one with a name", report({0x08, 0x01, 0x03}), {"Profile 4 \u00b7 Work"}},
        // The shipped stage 5 is level 10.
        {"DPI stage chosen on the mouse", report({0x08, 0x02, 0x04}), {"3000 DPI"}},
        {"a stage outside the table", report({0x08, 0x02, 0x09}), {}},
        {"lighting", report({0x08, 0x09, 0x01}), {}},
        {"profile up at the top changes nothing", report({0x00, 0xFF, 0x17}), {}},
        {"profile down", report({0x00, 0xFF, 0x18}), {"Profile 4 \u00b7 Work"}},
        {"profile down again", report({0x00, 0xFF, 0x18}), {"Profile 3"}},
        {"and again", report({0x00, 0xFF, 0x18}), {"Profile 2"}},
    };
    EXPECT_EQ(shown(), std::vector<QString>{});
    for (const Step& step : steps) {
        link_.input(step.report);
        EXPECT_EQ(shown(), step.shown) << step.why;
    }
    hold(gimp_, 150);
    // The linked switch to index 2 names the program after the profile.
    EXPECT_EQ(shown(), std::vector<QString>{"Profile 3 \u00b7 gimp"});
    hold(shell_, 150);
    // The last mouse step left index 1, so the unlinked focus returns to "Profile 2".
    EXPECT_EQ(shown(), std::vector<QString>{"Profile 2"}) << "back to the one chosen by hand";
}

TEST_F(ChangeNotices, SwitchedOffInTheSettingsFileShowsNothing) {
    // With notices off, neither the mouse reports nor the focus switch show a notice, yet the
    // profile still changes.
    ASSERT_TRUE(common::DesktopOptions::writeChangeNotices(userFile(), false));
    link_.input(report({0x08, 0x01, 0x01}));
    link_.input(report({0x08, 0x02, 0x01}));
    hold(gimp_, 150);
    EXPECT_EQ(shown(), std::vector<QString>{});
    EXPECT_EQ(fileInt("Profile"), 2) << "the switch itself still happens";
}

// How to enable the desktop's extension is no change notice: it shows while
// following programs is on, whatever the notices' switch says.
TEST_F(ChangeNotices, AdviceToEnableTheExtensionFollowsTheFollowSwitch) {
    const QString advice = QStringLiteral("enable the extension");
    const struct {
        bool follow;
        bool notices;
        bool shown;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, false}};
    // Each case rewrites both switches before advising. The advice is shown exactly when following
    // is on, whatever the notices' switch says.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "follow " << c.follow << ", notices " << c.notices);
        ASSERT_TRUE(common::DesktopOptions::writeFollowPrograms(userFile(), c.follow));
        ASSERT_TRUE(common::DesktopOptions::writeChangeNotices(userFile(), c.notices));
        focus.advise(advice);
        EXPECT_EQ(shown(), c.shown ? std::vector<QString>{advice} : std::vector<QString>{});
    }
}

}  // namespace
}  // namespace tx::test
