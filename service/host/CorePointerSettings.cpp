/*
 * Translates the pointer triple to and from the X core pointer control. It remembers the control
 * found before this object's first write so restore() can put it back. Each write syncs the
 * display and records what was set. capture() uses that record to tell its own setting from the
 * desktop's.
 */
#include "service/host/CorePointerSettings.h"

#include <X11/Xlib.h>
#include <algorithm>

namespace tx::service {

namespace {

constexpr int kMaxThreshold = 32767;

int clampThreshold(int32_t threshold) {
    return std::clamp<int32_t>(threshold, 0, kMaxThreshold);
}

}  // namespace

PointerParameters CorePointerSettings::capture() {
    Control control{1, 1, 0};
    XGetPointerControl(display_->get(), &control.numerator, &control.denominator,
                       &control.threshold);
    // If the server still holds what was last written, the earlier original is kept. Otherwise,
    // when nothing was written yet or someone else changed it, the current control becomes the new
    // original.
    if (!written_ || !(control == *written_)) {
        original_ = control;
    }
    return fromControl(original_);
}

void CorePointerSettings::apply(const PointerParameters& parameters) {
    write(toControl(parameters));
}

void CorePointerSettings::restore() {
    write(original_);
}

CorePointerSettings::Control CorePointerSettings::toControl(const PointerParameters& parameters) {
    // A negative level counts as no acceleration, and any level above 2 counts as 2.
    if (parameters.level <= 0) {
        return {1, 1, clampThreshold(parameters.firstThreshold)};
    }
    if (parameters.level == 1) {
        return {2, 1, clampThreshold(parameters.firstThreshold)};
    }
    return {4, 1, clampThreshold(parameters.secondThreshold)};
}

PointerParameters CorePointerSettings::fromControl(const Control& control) {
    // A denominator of 0 or below is read as 1. For example, 3/2 gives level 1 because 3 > 2, and
    // 8/2 gives level 2 because 8 >= 8.
    const int denominator = std::max(control.denominator, 1);
    const int32_t level = control.numerator >= 4 * denominator ? 2
                          : control.numerator > denominator    ? 1
                                                               : 0;
    return {control.threshold, control.threshold, level};
}

void CorePointerSettings::write(const Control& control) {
    XChangePointerControl(display_->get(), True, True, control.numerator, control.denominator,
                          control.threshold);
    display_->sync();
    written_ = control;
}

}  // namespace tx::service
