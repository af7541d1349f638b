#pragma once

#include "service/host/KeyInjector.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tx::service {

// What the service asks of the computer for the mouse: the keyboard and
// system command actions announced by input reports, and the pointer
// acceleration preset. The service owns one; tests use a recording one.
class HostActions {
public:
    virtual ~HostActions() = default;
    // A host function code from an input report (0x40-0x48, 0x50-0x55; any
    // other code does nothing). Runs on the thread that delivered the report.
    virtual void perform(uint8_t code) = 0;
    // The "Acceleration" setting (1-13; others keep the desktop's values),
    // applied to the desktop's pointer settings. Runs on the UI thread.
    virtual void applyAccelerationPreset(int acceleration) = 0;
};

// The real host actions with the best backends this session offers.
std::unique_ptr<HostActions> createHostActions();

// Makes a key injector, or null where its backend cannot work here.
using KeyInjectorMaker = std::function<std::unique_ptr<KeyInjector>()>;
// The key injector of a session: XTest first on X11, uinput first on Wayland
// (and where there is no X server, XTest cannot be made); null, logged once,
// when neither can be made.
std::unique_ptr<KeyInjector> createKeyInjector(bool wayland, const KeyInjectorMaker& xtest,
                                               const KeyInjectorMaker& uinput);

}  // namespace tx::service
