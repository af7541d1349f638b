#pragma once

#include "service/host/PointerParameters.h"

namespace tx::service {

// The desktop's pointer acceleration, for the session only: nothing is
// written to the user's settings files, so the next login starts from the
// user's own settings again.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    // Reads the desktop's own setting, keeps it for restore() and returns it
    // as a triple. What apply() set is not the desktop's own: while the state
    // is still exactly that, the setting kept before stays; any other state
    // (the user changed it in the desktop's settings meanwhile) is the
    // desktop's own from now on.
    virtual PointerParameters capture() = 0;
    // Sets the acceleration the triple describes.
    virtual void apply(const PointerParameters& parameters) = 0;
    // Puts back exactly what capture() read (a triple cannot hold every
    // setting a desktop may have).
    virtual void restore() = 0;
};

}  // namespace tx::service
