#pragma once

#include "service/host/PointerParameters.h"
#include "service/host/PointerSettings.h"

#include <memory>

namespace tx::service {

// Applies "Acceleration" presets on top of the desktop's own setting, which
// is read once, when this is made (the service's start), and kept: every
// preset combines with that stored triple, never with one applied before, so
// applying a preset twice gives the same state and a preset that keeps
// everything puts the desktop's own setting back.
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
