#include "service/host/HostActions.h"

#include "platform/DeadlineClock.h"
#include "platform/Log.h"
#include "service/host/CorePointerSettings.h"
#include "service/host/DesktopHostActions.h"
#include "service/host/LibinputPointerSettings.h"
#include "service/host/UinputKeyInjector.h"
#include "service/host/XTestKeyInjector.h"

namespace tx::service {

namespace {

// uinput reaches every desktop (Wayland and the console too); XTest only the
// X server, but needs no access to /dev/uinput.
std::unique_ptr<KeyInjector> createKeyInjector() {
    if (auto uinput = UinputKeyInjector::create()) {
        qCDebug(lcService) << "host keys through uinput";
        return uinput;
    }
    if (auto xtest = XTestKeyInjector::create()) {
        qCDebug(lcService) << "host keys through XTest";
        return xtest;
    }
    qCInfo(lcService) << "host actions unavailable: /dev/uinput cannot be opened and no X "
                         "display with XTest is reachable; only locking the session works";
    return nullptr;
}

std::unique_ptr<PointerSettings> createPointerSettings() {
    auto display = XDisplayConnection::open();
    if (!display) {
        qCInfo(lcService) << "acceleration preset cannot be applied here: no X display";
        return nullptr;
    }
    if (auto libinput = LibinputPointerSettings::create(display)) {
        qCDebug(lcService) << "acceleration through libinput device properties";
        return libinput;
    }
    qCDebug(lcService) << "acceleration through the core pointer control";
    return std::make_unique<CorePointerSettings>(std::move(display));
}

}  // namespace

std::unique_ptr<HostActions> createHostActions() {
    std::unique_ptr<PointerAcceleration> pointer;
    if (auto settings = createPointerSettings()) {
        pointer = std::make_unique<PointerAcceleration>(std::move(settings));
    }
    return std::make_unique<DesktopHostActions>(
        createKeyInjector(), std::make_unique<platform::SteadyClock>(), std::move(pointer));
}

}  // namespace tx::service
