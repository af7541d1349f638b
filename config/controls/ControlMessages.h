#pragma once

// Message numbers inside the configuration program: the window messages the
// skinned controls send or post to their dialogs, and the controls'
// notifications. Numbers that cross programs are in common/WindowMessages.h.

#include "platform/StandardMessages.h"

#include <cstdint>

namespace tx::controls::msg {

// Standard window messages the controls send (WM_MOUSEMOVE from a button
// carries lParam = screen x | y << 16).
using platform::BN_CLICKED;
using platform::MK_LBUTTON;
using platform::SC_MINIMIZE;
using platform::WM_COMMAND;
using platform::WM_MOUSEMOVE;
using platform::WM_SYSCOMMAND;

// Control notifications.
inline constexpr uint32_t kSliderChanged = 0x446;   // value, slider id
inline constexpr uint32_t kSliderMoving = 0x447;    // value under the dragged thumb, slider id
inline constexpr uint32_t kSubMenuPicked = 0x500;   // sub-menu -> menu: item << 16 | sub, sub id
inline constexpr uint32_t kMenuPicked = 0x501;      // menu -> opener: indexes, ids (high/low)
inline constexpr uint32_t kMenuDismissed = 0x3420;  // menu -> opener: Escape, close me
inline constexpr uint32_t kColourChanged = 0x517;   // colour 0x00BBGGRR
inline constexpr uint32_t kEditKeyUp = 0x1402;      // virtual key, field id
inline constexpr uint32_t kListRightUp = 0x3400;    // item index, item value
inline constexpr uint32_t kListClicked = 0x3402;    // item index, item value
inline constexpr uint32_t kListDelayEdit = 0x3403;  // item index
inline constexpr uint32_t kListMoveEdit = 0x3404;   // item index
inline constexpr uint32_t kMacroChosen = 0x3414;    // index in the macro names
inline constexpr uint32_t kHookKey = 0x8D2;         // virtual key, low-level flags

// Packing of the 0x501 words and of button moves.
constexpr int64_t makeLong(int low, int high) {
    return static_cast<int64_t>((static_cast<uint32_t>(high & 0xFFFF) << 16) |
                                static_cast<uint32_t>(low & 0xFFFF));
}
constexpr int lowWord(int64_t value) {
    return static_cast<int>(value & 0xFFFF);
}
constexpr int highWord(int64_t value) {
    return static_cast<int>((value >> 16) & 0xFFFF);
}

}  // namespace tx::controls::msg
