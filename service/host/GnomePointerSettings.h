#pragma once

#include "service/host/GSettingsKeys.h"
#include "service/host/LibinputAcceleration.h"
#include "service/host/PointerSettings.h"

#include <QString>
#include <memory>
#include <optional>

namespace tx::service {

// Pointer acceleration of a GNOME session (Wayland, where no program may
// change input devices itself): the keys "accel-profile" ("default", "flat",
// "adaptive") and "speed" (-1..1) of org.gnome.desktop.peripherals.mouse,
// which the compositor applies to every mouse. The triple maps onto them as
// LibinputAcceleration says; "default" reads as adaptive, a mouse's default.
//
// GSettings keeps what is written across logins, while the change stands
// for this session only: the values found are kept and put back by
// restore(), and when the object goes away (the service ends) unless the
// user has changed them since. Until something is applied the keys are never
// written.
class GnomePointerSettings : public PointerSettings {
public:
    static constexpr char kSchema[] = "org.gnome.desktop.peripherals.mouse";

    // Null when the schema is not installed.
    static std::unique_ptr<GnomePointerSettings> create();
    ~GnomePointerSettings() override;

    PointerParameters capture() override;
    void apply(const PointerParameters& parameters) override;
    void restore() override;

private:
    struct Values {
        QString profile;
        double speed = 0.0;
        bool operator==(const Values&) const = default;
    };

    explicit GnomePointerSettings(std::unique_ptr<GSettingsKeys> keys) : keys_(std::move(keys)) {}
    Values read() const;
    void write(const Values& values);

    std::unique_ptr<GSettingsKeys> keys_;
    Values original_;
    std::optional<Values> written_;  // what this object set and has not put back
};

}  // namespace tx::service
