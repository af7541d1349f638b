/*
 * Picks the backends of the host actions for the running session and builds a DesktopHostActions
 * from them. On Wayland, pointer acceleration goes through GNOME's or KDE's settings. On X11 it
 * goes through libinput device properties, with the core pointer control as the fallback. The key
 * injector comes from createKeyInjector, which tries XTest and uinput in an order set by the
 * session type. When no pointer backend can be made, the pointer part stays null and the reason is
 * logged.
 */
#include "service/host/HostActions.h"

#include "platform/DeadlineClock.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "service/host/CorePointerSettings.h"
#include "service/host/DesktopHostActions.h"
#include "service/host/GnomePointerSettings.h"
#include "service/host/KdePointerSettings.h"
#include "service/host/LibinputPointerSettings.h"
#include "service/host/UinputKeyInjector.h"
#include "service/host/XTestKeyInjector.h"
#include "service/host/XkbKeyLayout.h"

namespace tx::service {

namespace {

constexpr char kUinputRule[] = "71-tx90r4-uinput.rules";

// Either marker is enough, so a session with XDG_SESSION_TYPE unset but WAYLAND_DISPLAY set still
// counts as Wayland.
bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

// A Wayland compositor lets no program change input devices itself: the
// desktop's own settings store is the way there.
std::unique_ptr<PointerSettings> createWaylandPointerSettings() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // The match is a case-insensitive substring, so a list such as "ubuntu:GNOME" still selects
    // GNOME. GNOME is tested before KDE.
    const QString upper = desktop.toUpper();
    if (upper.contains(QLatin1String("GNOME"))) {
        if (auto gnome = GnomePointerSettings::create()) {
            qCDebug(lcService) << "acceleration through GNOME's mouse settings";
            return gnome;
        }
    } else if (upper.contains(QLatin1String("KDE"))) {
        if (auto kde = KdePointerSettings::create()) {
            qCDebug(lcService) << "acceleration through KWin's pointer devices";
            return kde;
        }
    }
    // Also reached when GNOME or KDE is named but its settings cannot be opened, which is why the
    // message names the desktop found.
    qCInfo(lcService).noquote()
        << "acceleration preset cannot be applied in this Wayland session (desktop"
        << (desktop.isEmpty() ? QStringLiteral("unknown") : desktop)
        << "): only GNOME's and KDE's pointer settings can be changed";
    return nullptr;
}

std::unique_ptr<PointerSettings> createPointerSettings() {
    if (waylandSession()) {
        return createWaylandPointerSettings();
    }
    // display is passed by reference to LibinputPointerSettings::create, which moves it only on
    // success. On failure it is still held here for the core pointer fallback.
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
    // uinput reaches Wayland programs and the console, which XTest does not;
    // its keys are found through the session's layout.
    const std::pair<const char*, const KeyInjectorMaker*> order[2] = {{"XTest", &xtest},
                                                                      {"uinput", &uinput}};
    const QString rule =
        platform::Folders::program() + QLatin1String("/udev/") + QLatin1String(kUinputRule);
    // On Wayland the index is mirrored (1 - i), so uinput is tried first and XTest second. On X11
    // the order stands as written.
    for (int i = 0; i < 2; ++i) {
        const auto& [name, make] = order[wayland ? 1 - i : i];
        if (auto injector = (*make)()) {
            qCDebug(lcService) << "host keys through" << name;
            // Getting XTest on Wayland means uinput could not be made, so only X11 programs
            // receive the keys. The log names the udev rule's path.
            if (wayland && make == &xtest) {
                qCInfo(lcService).noquote()
                    << "host keys reach X11 programs only: /dev/uinput cannot be opened; to "
                       "reach every program of this Wayland session install the udev rule"
                    << rule << "(see the README, \"Wayland\")";
            }
            return injector;
        }
    }
    // Reached only when both makers returned null.
    qCInfo(lcService).noquote()
        << "host actions unavailable: /dev/uinput cannot be opened and no X display with XTest is "
           "reachable; only locking the session works. To let the service type the shortcuts "
           "install the udev rule"
        << rule << "(see the README, \"Wayland\")";
    return nullptr;
}

std::unique_ptr<HostActions> createHostActions() {
    std::unique_ptr<PointerAcceleration> pointer;
    if (auto settings = createPointerSettings()) {
        pointer = std::make_unique<PointerAcceleration>(std::move(settings));
    }
    // A null key injector and a null pointer are both passed on as they are.
    return std::make_unique<DesktopHostActions>(
        createKeyInjector(
            waylandSession(), [] { return XTestKeyInjector::create(); },
            [] { return UinputKeyInjector::create(&XkbKeyLayout::sessionNames); }),
        std::make_unique<platform::SteadyClock>(), std::move(pointer));
}

}  // namespace tx::service
