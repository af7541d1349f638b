#pragma once

// The window titles and the numbered messages that cross between the three
// programs (and from outside processes). The one place for these numbers.

#include <cstdint>

namespace tx::msg {

// Titles by which every message finds its receiver.
inline constexpr char kServiceTitle[] = "TX90R4calvane";
inline constexpr char kConfigTitle[] = "TX90R4 Gaming Mouse";
inline constexpr char kTrayTitle[] = "TX90R4Mouselumet";

// Any process (or the configuration program) -> service.
inline constexpr uint32_t kCountClick = 0x4AC;  // wParam WM_LBUTTONUP / WM_RBUTTONUP
inline constexpr uint32_t kWriteLighting = 0x4CB;
inline constexpr uint32_t kWriteDpiStage = 0x4FA;
inline constexpr uint32_t kWriteKeyTable = 0x4FB;
inline constexpr uint32_t kTrayEnabledChanged = 0x4FC;
inline constexpr uint32_t kWriteReportRate = 0x4FD;  // posted
inline constexpr uint32_t kSendAllOther = 0x4FE;
inline constexpr uint32_t kSendAll = 0x4FF;
inline constexpr uint32_t kDeviceState = 0x502;  // HID link -> service (and service -> config)
inline constexpr uint32_t kReadFlags = 0x504;
inline constexpr uint32_t kWriteWheel = 0x50F;
inline constexpr uint32_t kWriteDoubleClick = 0x510;
inline constexpr uint32_t kWriteDpiOrAcceleration = 0x511;  // (0xFF, 0xFF): acceleration preset
inline constexpr uint32_t kWriteProfile = 0x512;
inline constexpr uint32_t kWriteButton = 0x513;         // profile, button
inline constexpr uint32_t kWriteMacro = 0x514;          // macro number, clear flag
inline constexpr uint32_t kWriteDpiStageEntry = 0x516;  // stage index
// Asks which mouse the service serves; it posts kLinkServed back to the
// configuration program (and posts it unasked whenever that changes), and a
// send returns the same answer.
inline constexpr uint32_t kLinkServed = 0x519;  // service -> config: wParam kServes*
// The suite's own: following programs was turned on or off, or the profile
// for unlinked programs changed (tray, tx90r4ctl -> service).
inline constexpr uint32_t kFollowOptionsChanged = 0x51A;
inline constexpr uint32_t kMouseData = 0x7EB;  // 0xFFFE arrive, 0xFFFD remove

inline constexpr int64_t kAccelerationPreset = 0xFF;  // wParam and lParam of 0x511
// lParam of 0x511 (0, l) naming the profile whose stage to write: profile + 1;
// 0 (older senders) is the current profile.
constexpr int64_t stageOfProfile(int profile) {
    return profile + 1;
}
inline constexpr int64_t kMouseArrived = 0xFFFE;
inline constexpr int64_t kMouseRemoved = 0xFFFD;

// wParam of kLinkServed from the service.
inline constexpr int64_t kServesNothing = 0;
inline constexpr int64_t kServesMouse = 1;
inline constexpr int64_t kServesVirtualMouse = 2;

// Service (or any process) -> configuration program.
inline constexpr uint32_t kMouseUnplugged = 0x500;
inline constexpr uint32_t kClickCounts = 0x502;   // LeftCount, RightCount
inline constexpr uint32_t kMouseChanged = 0x505;  // kind, value
inline constexpr uint32_t kReloadDpiStages = 0x4C8;
inline constexpr uint32_t kConfigAction = 0x40A;  // lParam: action number (below)
inline constexpr uint32_t kShowBlankPage = 0x50E;

// Tray companion -> configuration program: show the window normally (restored
// when minimised), raise and activate it. A program here cannot bring another
// program's window forward, so the window does it itself on this request.
// With wParam kOrCloseWhenShown (the tray icon's click) a window that is
// shown and not minimised closes instead.
inline constexpr uint32_t kBringToFront = 0x8001;  // WM_APP + 1
inline constexpr int64_t kOrCloseWhenShown = 1;

// lParam actions of kConfigAction. The window answers 0 to these, -1 to any
// other number; two numbers are taken and do nothing.
inline constexpr int64_t kActionResetProfile = 11;  // in the record only: nothing saved or sent
inline constexpr int64_t kActionSaveAndSendAll = 12;
inline constexpr int64_t kActionOpenHelp = 22;
inline constexpr int64_t kActionNothing18 = 18;
inline constexpr int64_t kActionNothing20 = 20;

// wParam kinds of kMouseChanged.
inline constexpr int64_t kChangedReadBack = 0;
inline constexpr int64_t kChangedDpiStage = 8;
inline constexpr int64_t kChangedProfile = 9;
inline constexpr int64_t kChangedLighting = 10;
// The service backed the user's files up before it took the mouse's settings
// into them (common::SettingsBackups; lParam: how many values it took).
inline constexpr int64_t kChangedBackup = 11;

}  // namespace tx::msg
