#pragma once

#include "platform/InstanceLock.h"

#include <memory>

namespace tx::config {

// The configuration program: one instance per user session, running its
// window modally. A second start brings the first one's window to the
// front; a start with no service running starts the service.
class CQuenzaApp {
public:
    CQuenzaApp();
    ~CQuenzaApp();

    // Runs the window; returns at once (false) when another instance runs.
    // Always false: the program ends when the window closes.
    bool InitInstance();
    // The window's result, or 0 when none ran.
    int result() const { return result_; }
    // The program's exit status: 1 when the single-instance lock could not
    // be had for a reason other than another instance (said on stderr and
    // in a message box), else 0.
    int exitCode() const { return exitCode_; }

private:
    std::unique_ptr<platform::InstanceLock> mutex_;
    int result_ = 0;
    int exitCode_ = 0;
};

}  // namespace tx::config
