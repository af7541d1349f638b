#pragma once

#include "service/host/PointerSettings.h"
#include "service/host/XDisplayConnection.h"

#include <memory>
#include <optional>

namespace tx::service {

// Pointer acceleration through the X core protocol (XGetPointerControl /
// XChangePointerControl): one threshold and one factor, the motion past the
// threshold being multiplied by numerator/denominator. Where Xorg drives the
// pointers with libinput this control has no effect; see
// LibinputPointerSettings.
//
// The triple maps onto it as:
//   level 0  -> factor 1/1 (no acceleration); threshold = first threshold
//   level 1  -> factor 2/1 past the first threshold
//   level 2  -> factor 4/1 past the second threshold (the single-stage core
//               control keeps the stronger stage; the doubling between the
//               two thresholds has no counterpart)
// Thresholds are clamped to 0..32767 (the protocol's range; -1 would mean the
// server's default). Read back, a factor of 4 or more is level 2, more than 1
// is level 1, and both thresholds are the core threshold.
class CorePointerSettings : public PointerSettings {
public:
    struct Control {
        int numerator;
        int denominator;
        int threshold;

        friend bool operator==(const Control&, const Control&) = default;
    };

    explicit CorePointerSettings(std::unique_ptr<XDisplayConnection> display)
        : display_(std::move(display)) {}

    PointerParameters capture() override;
    void apply(const PointerParameters& parameters) override;
    void restore() override;

    static Control toControl(const PointerParameters& parameters);
    static PointerParameters fromControl(const Control& control);

private:
    void write(const Control& control);

    std::unique_ptr<XDisplayConnection> display_;
    Control original_{1, 1, 0};
    std::optional<Control> written_;  // the last control this object set
};

}  // namespace tx::service
