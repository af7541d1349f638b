#pragma once

#include <cstdint>

namespace tx::service {

// The pointer acceleration triple, in the order of the Windows SPI_SETMOUSE
// parameters. Level 0 is no acceleration; level 1 doubles the motion of a
// report that moves more than the first threshold; level 2 in addition
// quadruples it past the second threshold. How each desktop backend renders
// this is written beside the backend (CorePointerSettings,
// LibinputPointerSettings).
struct PointerParameters {
    int32_t firstThreshold = 0;
    int32_t secondThreshold = 0;
    int32_t level = 0;

    friend bool operator==(const PointerParameters&, const PointerParameters&) = default;
};
static_assert(sizeof(PointerParameters) == 12);

}  // namespace tx::service
