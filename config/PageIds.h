#pragma once

namespace tx::config {

// The main window's pages.
inline constexpr int kStartPage = 100000;
inline constexpr int kButtonPage = 100001;
inline constexpr int kMacroPage = 100002;
inline constexpr int kLightingPage = 100003;
inline constexpr int kPerformancePage = 100004;
inline constexpr int kBlankPage = 100005;

// One-shot timer after creation that resets the macro page's repeat count.
inline constexpr int kStartTimerId = 10002;

}  // namespace tx::config
