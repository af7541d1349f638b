#pragma once

#include <cstdint>

namespace tx::platform {

// Window messages with a meaning of their own in every receiver.
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_TIMER = 0x0113;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;

}  // namespace tx::platform
