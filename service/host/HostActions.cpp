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

bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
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

std::unique_ptr<KeyInjector> createKeyInjector(bool wayland, const KeyInjectorMaker& xtest,
                                               const KeyInjectorMaker& uinput) {
    // On X11, XTest: the chord's keysym is looked up in the server's keymap,
    // so Ctrl+A is Ctrl and the key that types "a" in the user's layout.
    // uinput names key positions (the US ones), and reaches Wayland and the
    // console, which XTest does not.
    const std::pair<const char*, const KeyInjectorMaker*> order[2] = {{"XTest", &xtest},
                                                                      {"uinput", &uinput}};
    for (int i = 0; i < 2; ++i) {
        const auto& [name, make] = order[wayland ? 1 - i : i];
        if (auto injector = (*make)()) {
            qCDebug(lcService) << "host keys through" << name;
            return injector;
        }
    }
    qCInfo(lcService) << "host actions unavailable: /dev/uinput cannot be opened and no X "
                         "display with XTest is reachable; only locking the session works";
    return nullptr;
}

std::unique_ptr<HostActions> createHostActions() {
    std::unique_ptr<PointerAcceleration> pointer;
    if (auto settings = createPointerSettings()) {
        pointer = std::make_unique<PointerAcceleration>(std::move(settings));
    }
    return std::make_unique<DesktopHostActions>(
        createKeyInjector(
            waylandSession(), [] { return XTestKeyInjector::create(); },
            [] { return UinputKeyInjector::create(); }),
        std::make_unique<platform::SteadyClock>(), std::move(pointer));
}

}  // namespace tx::service
