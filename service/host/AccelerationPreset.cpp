#include "service/host/AccelerationPreset.h"

#include <optional>

namespace tx::service {

namespace {

struct Preset {
    int32_t level;
    std::optional<int32_t> firstThreshold;  // empty: keep the stored value
    std::optional<int32_t> secondThreshold;
};

constexpr std::nullopt_t kKeep = std::nullopt;

// Presets 1 to 13: from no acceleration through doubling past a falling first
// threshold to quadrupling past a falling second threshold.
const Preset kPresets[13] = {
    {0, kKeep, kKeep}, {1, 10, kKeep}, {1, 8, kKeep}, {1, 6, kKeep}, {1, 4, kKeep},
    {1, 2, kKeep},     {2, 2, 12},     {2, 2, 10},    {2, 2, 8},     {2, 2, 6},
    {2, 2, 5},         {2, 2, 4},      {2, 2, 3},
};

}  // namespace

PointerParameters accelerationPresetParameters(int preset, PointerParameters stored) {
    if (preset < 1 || preset > 13) {
        return stored;
    }
    const Preset& row = kPresets[preset - 1];
    return {row.firstThreshold.value_or(stored.firstThreshold),
            row.secondThreshold.value_or(stored.secondThreshold), row.level};
}

}  // namespace tx::service
