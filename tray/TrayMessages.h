#pragma once

// The tray companion's own message numbers (they do not cross programs; the
// cross-program ones are in common/WindowMessages.h).

#include "platform/StandardMessages.h"

#include <cstdint>

namespace tx::tray {

// The notification icon's callback: wParam the icon id, lParam the mouse message.
inline constexpr uint32_t kIconCallback = 0x7E9;
inline constexpr int64_t kIconId = 128;

// Menu commands, carried in wParam of WM_COMMAND.
inline constexpr int64_t kCommandOpenConfig = 6001;
inline constexpr int64_t kCommandCloseTray = 6006;

using platform::WM_COMMAND;
using platform::WM_LBUTTONDBLCLK;
using platform::WM_LBUTTONDOWN;
using platform::WM_RBUTTONDOWN;

}  // namespace tx::tray
