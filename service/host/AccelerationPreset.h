#pragma once

#include "service/host/PointerParameters.h"

namespace tx::service {

// The triple that the "Acceleration" preset (1-13) makes of the desktop's own
// stored triple: each preset sets some members and keeps the others. Any
// other preset value keeps all three.
PointerParameters accelerationPresetParameters(int preset, PointerParameters stored);

}  // namespace tx::service
