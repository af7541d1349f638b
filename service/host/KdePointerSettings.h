#pragma once

#include "service/host/LibinputAcceleration.h"
#include "service/host/PointerSettings.h"

#include <QDBusConnection>
#include <QString>
#include <map>
#include <memory>

namespace tx::service {

// Pointer acceleration of a KDE Plasma session on Wayland: KWin's input
// devices on the session bus (org.kde.KWin, /org/kde/KWin/InputDevice/<name>,
// "pointerAccelerationProfileFlat", "pointerAccelerationProfileAdaptive",
// "pointerAcceleration"), for the mice among them; touchpads keep their own
// settings. The triple maps onto profile and speed as LibinputAcceleration
// says.
//
// KWin may keep what is set for the next login, while the change stands for
// this session only: each mouse's own values are kept when it is first seen
// and put back by restore(), and when the object goes away (the service
// ends) unless the user has changed them since. Until something is applied
// nothing is written.
class KdePointerSettings : public PointerSettings {
public:
    // Null when KWin's input devices are not on the bus.
    static std::unique_ptr<KdePointerSettings> create(
        const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~KdePointerSettings() override;

    PointerParameters capture() override;
    void apply(const PointerParameters& parameters) override;
    void restore() override;

private:
    struct Values {
        bool flat = false;
        double speed = 0.0;
        bool operator==(const Values&) const = default;
    };

    explicit KdePointerSettings(const QDBusConnection& bus) : bus_(bus) {}
    QStringList mice() const;
    bool read(const QString& device, Values& values) const;
    void write(const QString& device, const Values& values);

    QDBusConnection bus_;
    std::map<QString, Values> originals_;
    std::map<QString, Values> written_;  // what this object set and has not put back
};

}  // namespace tx::service
