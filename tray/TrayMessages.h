#pragma once

// The tray companion's own message numbers (they do not cross programs; the
// cross-program ones are in common/WindowMessages.h).

#include <cstdint>

namespace tx::tray {

// The notification icon's callback: wParam the icon id, lParam the mouse message.
inline constexpr uint32_t kIconCallback = 0x7E9;
inline constexpr int64_t kIconId = 128;

// Menu commands, carried in wParam of WM_COMMAND.
inline constexpr int64_t kCommandOpenConfig = 6001;
inline constexpr int64_t kCommandCloseTray = 6006;

// Standard window messages the companion needs beyond platform/StandardMessages.h.
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr int64_t WM_LBUTTONDOWN = 0x0201;
inline constexpr int64_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr int64_t WM_RBUTTONDOWN = 0x0204;

}  // namespace tx::tray
