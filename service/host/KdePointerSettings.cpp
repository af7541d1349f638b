/*
 * Reads and sets KWin's per-device pointer acceleration over the session bus, using blocking
 * Properties Get and Set calls, each with a two-second timeout. mice() lists the devices.
 * capture() records each mouse's current values in originals_, but keeps a stored original while
 * the device still shows what this object wrote. apply() writes one profile and speed to every
 * recorded mouse and notes it in written_. restore() writes the originals back. create() runs
 * capture() once, so apply() has devices to write to.
 */
#include "service/host/KdePointerSettings.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>

namespace tx::service {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kManagerPath = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kManager = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDevice = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kTimeoutMs = 2000;  // KWin answers at once or not at all

// A device sysname "abc1" gives /org/kde/KWin/InputDevice/abc1. mice() admits only ASCII letters
// and digits, so the path stays valid.
QString pathOf(const QString& device) {
    return kManagerPath + QLatin1Char('/') + device;
}

// One property, invalid when it cannot be read.
QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Get"));
    call << interface << name;
    // A missing service, an error reply or a timeout all come back as a message that is not a
    // reply, which yields an invalid QVariant.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    // Properties.Get answers with a variant, so the value is unwrapped from its QDBusVariant.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

bool setProperty(const QDBusConnection& bus, const QString& path, const QString& name,
                 const QVariant& value) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, path, kProperties, QStringLiteral("Set"));
    // Set takes the interface, the property name and the value wrapped as a D-Bus variant. The
    // result says only whether KWin replied without an error.
    call << kDevice << name << QVariant::fromValue(QDBusVariant(value));
    return bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

std::unique_ptr<KdePointerSettings> KdePointerSettings::create(const QDBusConnection& bus) {
    // devicesSysNames also serves as a probe: if it cannot be read, KWin's input devices are taken
    // as absent and no object is made.
    if (!bus.isConnected() ||
        !property(bus, kManagerPath, kManager, QStringLiteral("devicesSysNames")).isValid()) {
        return nullptr;
    }
    auto settings = std::unique_ptr<KdePointerSettings>(new KdePointerSettings(bus));
    // Fills originals_ at once, so an apply() before any explicit capture() still has mice to
    // write to.
    settings->capture();
    return settings;
}

KdePointerSettings::~KdePointerSettings() {
    // A value the user chose meanwhile is theirs: only undo our own.
    for (const auto& [device, values] : written_) {
        Values now;
        const auto original = originals_.find(device);
        if (original != originals_.end() && read(device, now) && now == values) {
            write(device, original->second);
        }
    }
}

QStringList KdePointerSettings::mice() const {
    QStringList out;
    const QStringList devices =
        property(bus_, kManagerPath, kManager, QStringLiteral("devicesSysNames")).toStringList();
    for (const QString& device : devices) {
        // Device names become part of an object path: take only plain ones.
        const bool plain =
            !device.isEmpty() && std::all_of(device.begin(), device.end(), [](QChar c) {
                // isLetterOrNumber alone would pass non-ASCII letters, which an object path cannot
                // hold. The < 128 test keeps ASCII letters and digits only.
                return c.isLetterOrNumber() && c.unicode() < 128;
            });
        // Each flag is one blocking Get. An unreadable flag reads false, so a device whose pointer
        // flag cannot be read is skipped.
        const auto flag = [&](const char* name) {
            return property(bus_, pathOf(device), kDevice, QString::fromLatin1(name)).toBool();
        };
        // Touchpads are pointers too, and are excluded here so that their own settings stay
        // untouched.
        if (plain && flag("pointer") && !flag("touchpad") && flag("supportsPointerAcceleration")) {
            out << device;
        }
    }
    return out;
}

bool KdePointerSettings::read(const QString& device, Values& values) const {
    const QVariant flat =
        property(bus_, pathOf(device), kDevice, QStringLiteral("pointerAccelerationProfileFlat"));
    const QVariant speed =
        property(bus_, pathOf(device), kDevice, QStringLiteral("pointerAcceleration"));
    if (!flat.isValid() || !speed.isValid()) {
        return false;
    }
    // Speed is clamped to -1..1, whatever KWin reports.
    values = {flat.toBool(), std::clamp(speed.toDouble(), -1.0, 1.0)};
    return true;
}

PointerParameters KdePointerSettings::capture() {
    std::map<QString, Values> present;
    for (const QString& device : mice()) {
        Values now;
        if (!read(device, now)) {
            continue;
        }
        const auto written = written_.find(device);
        const auto kept = originals_.find(device);
        // While the device still shows what this object wrote, the stored original survives.
        // Otherwise the current values, possibly the user's, become the new original. Devices no
        // longer listed drop out of originals_.
        const bool ours = written != written_.end() && written->second == now;
        present[device] = ours && kept != originals_.end() ? kept->second : now;
    }
    originals_ = std::move(present);
    if (originals_.empty()) {
        return LibinputAcceleration::stock();
    }
    // With several mice, std::map's ordering makes the device with the smallest name the one
    // reported.
    const Values& first = originals_.begin()->second;
    return LibinputAcceleration{first.flat, static_cast<float>(first.speed)}.parameters();
}

void KdePointerSettings::apply(const PointerParameters& parameters) {
    const LibinputAcceleration acceleration = LibinputAcceleration::of(parameters);
    const Values values{acceleration.flat, static_cast<double>(acceleration.speed)};
    // Only mice recorded by the last capture() are written. A mouse plugged in since then is left
    // alone until the next capture().
    for (const auto& [device, original] : originals_) {
        write(device, values);
        written_[device] = values;
    }
}

void KdePointerSettings::restore() {
    for (const auto& [device, values] : written_) {
        if (const auto original = originals_.find(device); original != originals_.end()) {
            // written_ is cleared even for a device that has no original any more, so the
            // destructor will not touch it.
            write(device, original->second);
        }
    }
    written_.clear();
}

void KdePointerSettings::write(const QString& device, const Values& values) {
    const QString path = pathOf(device);
    // The two profile flags are set to opposite values, so one profile is enabled and the other
    // disabled.
    setProperty(bus_, path, QStringLiteral("pointerAccelerationProfileFlat"), values.flat);
    setProperty(bus_, path, QStringLiteral("pointerAccelerationProfileAdaptive"), !values.flat);
    setProperty(bus_, path, QStringLiteral("pointerAcceleration"), values.speed);
}

}  // namespace tx::service
