/*
 * Drives GNOME's mouse acceleration through two GSettings keys, converting between them and the
 * threshold triple with LibinputAcceleration. create() opens the schema and records the values it
 * finds in original_. apply() writes new values and remembers them in written_. restore() and the
 * destructor put original_ back only while written_ is set. capture() refreshes original_ unless
 * the keys still hold what this object wrote, so a value the user chose becomes the new original.
 */
#include "service/host/GnomePointerSettings.h"

#include <algorithm>

namespace tx::service {

namespace {

constexpr char kProfileKey[] = "accel-profile";
constexpr char kSpeedKey[] = "speed";

}  // namespace

std::unique_ptr<GnomePointerSettings> GnomePointerSettings::create() {
    auto keys = GSettingsKeys::open(kSchema, {kProfileKey, kSpeedKey});
    if (!keys) {
        return nullptr;
    }
    auto settings =
        std::unique_ptr<GnomePointerSettings>(new GnomePointerSettings(std::move(keys)));
    settings->original_ = settings->read();
    return settings;
}

GnomePointerSettings::~GnomePointerSettings() {
    // A value the user chose meanwhile is theirs: only undo our own.
    if (written_ && read() == *written_) {
        restore();
    }
}

GnomePointerSettings::Values GnomePointerSettings::read() const {
    // A missing profile reads as "default", which then behaves like "adaptive", because capture()
    // tests only for "flat".
    return {keys_->string(kProfileKey).value_or(QStringLiteral("default")),
            std::clamp(keys_->number(kSpeedKey).value_or(0.0), -1.0, 1.0)};
}

PointerParameters GnomePointerSettings::capture() {
    const Values now = read();
    if (!written_ || !(now == *written_)) {
        original_ = now;
    }
    return LibinputAcceleration{original_.profile == QLatin1String("flat"),
                                static_cast<float>(original_.speed)}
        .parameters();
}

void GnomePointerSettings::apply(const PointerParameters& parameters) {
    const LibinputAcceleration acceleration = LibinputAcceleration::of(parameters);
    const Values values{acceleration.flat ? QStringLiteral("flat") : QStringLiteral("adaptive"),
                        static_cast<double>(acceleration.speed)};
    write(values);
    written_ = values;
}

void GnomePointerSettings::restore() {
    if (written_) {
        write(original_);
        written_.reset();
    }
}

void GnomePointerSettings::write(const Values& values) {
    // Writing values equal to those already held would only add a needless backend write and sync,
    // so it is skipped.
    if (read() == values) {
        return;
    }
    keys_->setString(kProfileKey, values.profile);
    keys_->setNumber(kSpeedKey, values.speed);
    GSettingsKeys::sync();
}

}  // namespace tx::service
