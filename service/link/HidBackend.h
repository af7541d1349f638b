#pragma once

#include <QString>
#include <memory>

namespace tx::service {

class HidLink;

// Which HID link the service uses: "auto" (the real mouse when one is
// attached, else the virtual mouse), "hidapi" or "virtual".
class HidBackend {
public:
    enum class Kind { Auto, Hidapi, Virtual };

    // nullopt-like: false for an unknown name.
    static bool parse(const QString& name, Kind* kind);
    static std::unique_ptr<HidLink> create(Kind kind);
};

}  // namespace tx::service
