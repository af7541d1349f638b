#pragma once

#include "service/host/PointerParameters.h"

#include <cstdint>

namespace tx::service {

// A libinput pointer's acceleration: flat or adaptive profile and a speed
// (-1..1, 0 the default). Every desktop that drives mice with libinput
// (Xorg's device properties, GNOME's and KDE's settings) keeps these two.
//
// The triple maps onto them as:
//   level 0  -> flat profile, speed 0: every count moves the pointer by the
//               same amount, without acceleration
//   level 1  -> adaptive profile, speed (6 - first threshold) / 8: the
//               thresholds 10, 8, 6, 4, 2 give -0.5, -0.25, 0, 0.25, 0.5
//               (6 being the stock first threshold and 0 libinput's default)
//   level 2  -> adaptive profile, speed 0.5 + (13 - second threshold) / 20:
//               the thresholds 12 down to 3 give 0.55 up to 1
// Speeds are clamped to -1..1, so stronger presets never make a weaker
// acceleration. Read back, the inverse of this mapping gives the triple, with
// the stock thresholds (6, 10) where the profile says nothing about them.
struct LibinputAcceleration {
    static constexpr int32_t kStockFirstThreshold = 6;
    static constexpr int32_t kStockSecondThreshold = 10;

    bool flat = false;
    float speed = 0.0f;

    static LibinputAcceleration of(const PointerParameters& parameters);
    PointerParameters parameters() const;
    // What a mouse without any setting of its own does.
    static PointerParameters stock() { return {kStockFirstThreshold, kStockSecondThreshold, 1}; }
};

}  // namespace tx::service
