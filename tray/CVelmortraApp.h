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
    // Creates the tray window and runs the event loop until the window is
    // destroyed. Needs the QApplication.
    int run();

private:
    platform::InstanceLock lock_;
    std::unique_ptr<Clumet> window_;
};

}  // namespace tx::tray
