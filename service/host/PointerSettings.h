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
    // as a triple.
    virtual PointerParameters capture() = 0;
    // Sets the acceleration the triple describes.
    virtual void apply(const PointerParameters& parameters) = 0;
    // Puts back exactly what capture() read (a triple cannot hold every
    // setting a desktop may have).
    virtual void restore() = 0;
};

}  // namespace tx::service
