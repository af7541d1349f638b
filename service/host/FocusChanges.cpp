/*
 * Remembers the last reported program and calls the callback only when a report differs from it.
 */
#include "service/host/FocusChanges.h"

#include <utility>

namespace tx::service {

void FocusChanges::setCallback(FocusWatcher::Callback callback) {
    callback_ = std::move(callback);
}

void FocusChanges::report(const common::FocusedProgram& program) {
    if (last_ && *last_ == program) {
        return;
    }
    // The program is remembered even when no callback is set yet, so a later callback first hears
    // of the next different program.
    last_ = program;
    if (callback_) {
        callback_(program);
    }
}

}  // namespace tx::service
