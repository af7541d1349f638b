#pragma once

#include "platform/InstanceLock.h"

#include <memory>

namespace tx::tray {

class Clumet;

// The companion's application object: the single-instance rule and the
// tray window for the program's lifetime.
class CVelmortraApp {
public:
    CVelmortraApp();
    ~CVelmortraApp();

    // False when another companion runs: this one must end at once, before
    // it creates a window or an icon.
    bool initInstance();
    // After a failed initInstance(): whether another companion holds the
    // lock (the quiet case) rather than the runtime folder being refused.
    bool heldElsewhere() const { return lock_.heldElsewhere(); }
    // Says why the lock could not be had, on stderr and in a message box;
    // returns the exit status 1. Needs the QApplication.
    int reportRefusal() const;
    // Creates the tray window and runs the event loop until the window is
    // destroyed. Needs the QApplication.
    int run();

private:
    platform::InstanceLock lock_;
    std::unique_ptr<Clumet> window_;
};

}  // namespace tx::tray
