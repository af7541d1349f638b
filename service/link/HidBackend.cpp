/*
 * Turns a backend name into a Kind and a Kind into a ready HidLink that the caller owns. For Auto
 * both the real and the virtual link are built and handed to an AutoLink to choose between.
 */
#include "service/link/HidBackend.h"

#include "platform/Log.h"
#include "service/link/AutoLink.h"
#include "service/link/HidapiLink.h"
#include "service/link/VirtualLink.h"

namespace tx::service {

bool HidBackend::parse(const QString& name, Kind* kind) {
    if (name == QLatin1String("auto")) {
        *kind = Kind::Auto;
    } else if (name == QLatin1String("hidapi")) {
        *kind = Kind::Hidapi;
    } else if (name == QLatin1String("virtual")) {
        *kind = Kind::Virtual;
    } else {
        // An unknown name leaves *kind as the caller set it.
        return false;
    }
    return true;
}

std::unique_ptr<HidLink> HidBackend::create(Kind kind) {
    if (kind == Kind::Auto) {
        qCInfo(lcService) << "HID link: the real mouse when it is attached, else the virtual mouse";
        return std::make_unique<AutoLink>(std::make_unique<HidapiLink>(),
                                          std::make_unique<VirtualLink>());
    }
    if (kind == Kind::Hidapi) {
        qCInfo(lcService) << "HID link: hidapi";
        return std::make_unique<HidapiLink>();
    }
    // Any kind that is neither Auto nor Hidapi ends here.
    qCInfo(lcService) << "HID link: virtual mouse";
    return std::make_unique<VirtualLink>();
}

}  // namespace tx::service
