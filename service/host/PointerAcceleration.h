#pragma once

#include "service/host/PointerParameters.h"
#include "service/host/PointerSettings.h"

#include <memory>

namespace tx::service {

// Applies "Acceleration" presets on top of the desktop's own setting, read
// again at every apply, so that a change the user makes in the desktop's own
// settings meanwhile is kept rather than put back. A state this class applied
// itself does not count as the desktop's own (see PointerSettings::capture):
// every preset combines with the desktop's triple, never with a preset
// applied before, so applying a preset twice gives the same state and a
// preset that keeps everything puts the desktop's own setting back.
class PointerAcceleration {
public:
    explicit PointerAcceleration(std::unique_ptr<PointerSettings> settings);

    void apply(int preset);
    const PointerParameters& stored() const { return stored_; }

private:
    std::unique_ptr<PointerSettings> settings_;
    PointerParameters stored_;
};

}  // namespace tx::service
