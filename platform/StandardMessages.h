#pragma once

#include <cstdint>

namespace tx::platform {

// Window messages with a meaning of their own in every receiver.
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_COMMAND = 0x0111;  // wParam: id | code << 16, lParam: control
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;

// Parameters of the above.
inline constexpr int64_t SC_MINIMIZE = 0xF020;  // WM_SYSCOMMAND
inline constexpr int64_t BN_CLICKED = 0;        // WM_COMMAND notification code
inline constexpr int64_t MK_LBUTTON = 0x0001;   // WM_MOUSEMOVE key state

}  // namespace tx::platform
