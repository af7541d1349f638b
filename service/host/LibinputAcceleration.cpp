/*
 * Converts between the mouse's threshold triple and a libinput profile and speed, following the
 * mapping laid out with the struct.
 */
#include "service/host/LibinputAcceleration.h"

#include <algorithm>
#include <cmath>

namespace tx::service {

LibinputAcceleration LibinputAcceleration::of(const PointerParameters& parameters) {
    if (parameters.level <= 0) {
        return {true, 0.0f};
    }
    // Any level above 2 takes the level-2 formula. A second threshold of 1 gives 0.5 + 12 / 20 =
    // 1.1, which is clamped to 1.
    const float speed = parameters.level == 1
                            ? (kStockFirstThreshold - parameters.firstThreshold) / 8.0f
                            : 0.5f + (13 - parameters.secondThreshold) / 20.0f;
    return {false, std::clamp(speed, -1.0f, 1.0f)};
}

PointerParameters LibinputAcceleration::parameters() const {
    if (flat) {
        return {kStockFirstThreshold, kStockSecondThreshold, 0};
    }
    if (speed <= 0.5f) {
        const auto first = static_cast<int32_t>(std::lround(kStockFirstThreshold - 8 * speed));
        return {first, kStockSecondThreshold, 1};
    }
    // Speed 0.75 gives lround(13 - 5) = 8. At or below 0.5, speed 0.25 gives a first threshold of
    // lround(6 - 2) = 4.
    const auto second = static_cast<int32_t>(std::lround(13 - 20 * (speed - 0.5f)));
    return {2, second, 2};
}

}  // namespace tx::service
