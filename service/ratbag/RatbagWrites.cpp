/*
 * Decides what happens to each property write or method call a client sends to the tree. Every
 * write returns a Verdict: Stage carries a key naming the setting, such as "button/1/3" or
 * "led/mode", with a function that later writes it into MouseSettings; Refuse carries a D-Bus
 * error name and a reason; Accept changes nothing; PutBack gives only a reason. property
 * dispatches by node kind and name to profile, resolution, mapping (and from it macro) and led.
 * method handles SetActive, SetDefault and Disable. Values are checked here for their exact bus
 * type and range, so the staged functions only assign fields.
 */
#include "service/ratbag/RatbagWrites.h"

#include "service/ratbag/RatbagMapping.h"

#include "common/ButtonFunction.h"
#include "common/SingleKey.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusVariant>
#include <QStringList>

namespace tx::service::ratbag {

namespace {

using Kind = Node::Kind;
using common::MouseSettings;

// These limits match the ranges LedState documents for brightness and duration.
constexpr uint32_t kMaxBrightness = 255;
constexpr uint32_t kMaxDurationMs = 10000;
// The interface's special functions run from kUnknown to battery level.
constexpr uint32_t kLastSpecial = special::kUnknown + 18;

// The apply function runs later against a MouseSettings, so each lambda passed here captures plain
// values by copy rather than the node.
Verdict staged(QString key, std::function<void(MouseSettings&)> apply) {
    return {Verdict::Kind::Stage, {std::move(key), std::move(apply)}, {}, {}};
}

// The error name is Qt's standard string for the type; for example, InvalidArgs gives
// "org.freedesktop.DBus.Error.InvalidArgs".
Verdict refused(QDBusError::ErrorType type, const QString& reason) {
    return {Verdict::Kind::Refuse, {}, QDBusError::errorString(type), reason};
}

// A put-back has no error name, only the reason.
Verdict putBack(const QString& reason) {
    return {Verdict::Kind::PutBack, {}, {}, reason};
}

// Only an exact uint counts. An int32 or uint64 holding the same number is rejected, not
// converted.
std::optional<uint32_t> unsignedOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return value.toUInt();
}

// A structure or array of `signature` as the bus delivered it, or nothing.
std::optional<QDBusArgument> structureOf(const QVariant& value, const char* signature) {
    // Compound bus values arrive still wrapped as a QDBusArgument. Any other stored type gives
    // nothing.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    // The signature must match exactly, so a "(ii)" colour is refused where "(uuu)" is asked for.
    if (argument.currentSignature() != QLatin1String(signature)) {
        return std::nullopt;
    }
    return argument;
}

// Joins values for error messages; for example, {400, 800} gives "400, 800".
QString listText(const std::vector<uint32_t>& values) {
    QStringList text;
    for (const uint32_t value : values) {
        text << QString::number(value);
    }
    return text.join(QLatin1String(", "));
}

// Disable, a mapping write and a macro write to the same button all stage under this one key.
QString buttonKey(const Node& node) {
    return QStringLiteral("button/%1/%2").arg(node.profile).arg(node.index);
}

Verdict button(const Node& node, uint8_t code) {
    return staged(buttonKey(node), [p = node.profile, b = node.index, code](MouseSettings& s) {
        s.groups[p].buttons[b].code = code;
    });
}

}  // namespace

// Profile and Led check their own names. Resolution and Button accept one name each, and every
// other case falls through to the read-only refusal.
Verdict RatbagWrites::property(const Node& node, const QString& name, const QVariant& value) {
    switch (node.kind) {
        case Kind::Profile:
            return profile(node, name, value);
        case Kind::Resolution:
            if (name == QLatin1String("Resolution")) {
                return resolution(node, value);
            }
            break;
        case Kind::Button:
            if (name == QLatin1String("Mapping")) {
                return mapping(node, value);
            }
            break;
        case Kind::Led:
            return led(name, value);
        case Kind::Manager:
        case Kind::Device:
            break;
    }
    return refused(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
}

// An unknown member returns nothing rather than a Verdict, so the caller decides how to answer it.
std::optional<Verdict> RatbagWrites::method(const Node& node, const QString& member) {
    if (node.kind == Kind::Profile && member == QLatin1String("SetActive")) {
        return staged(QStringLiteral("profile"),
                      [p = node.profile](MouseSettings& s) { s.selectProfile(p); });
    }
    if (node.kind == Kind::Resolution &&
        (member == QLatin1String("SetActive") || member == QLatin1String("SetDefault"))) {
        // Each profile keeps the stage it starts in: the choice stays with
        // the profile it was made in, whichever profile is current when it
        // is committed.
        return staged(QStringLiteral("stage/%1").arg(node.profile),
                      [p = node.profile, r = node.index](MouseSettings& s) {
                          // The stage is stored with the profile. It is also copied into the live
                          // dpi only when that profile is the current one.
                          s.groups[p].dpi = r;
                          if (s.profile == p) {
                              s.dpi = r;
                          }
                      });
    }
    if (node.kind == Kind::Button && member == QLatin1String("Disable")) {
        // Disable stages the same off code that a mapping of type None does.
        return button(node, common::kCodeOff);
    }
    return std::nullopt;
}

Verdict RatbagWrites::profile(const Node& node, const QString& name, const QVariant& value) {
    if (name == QLatin1String("ReportRate")) {
        const auto hertz = unsignedOf(value);
        // codeOfHertz gives nothing for a rate the mouse lacks, and a non-uint value never reaches
        // it. Either way, the refusal lists rateChoices.
        const auto code = hertz ? RatbagMapping::codeOfHertz(*hertz) : std::nullopt;
        if (!code) {
            return refused(QDBusError::InvalidArgs,
                           QStringLiteral("the mouse reports %1 times a second")
                               .arg(listText(RatbagMapping::rateChoices())));
        }
        // One report rate for every profile: the mouse has no other.
        return staged(QStringLiteral("rate"), [c = *code](MouseSettings& s) { s.pollingRate = c; });
    }
    // Only a real bool is taken. Writing true is accepted with nothing to stage, while writing
    // false is put back.
    if (name == QLatin1String("Enabled")) {
        if (value.metaType() != QMetaType::fromType<bool>()) {
            return refused(QDBusError::InvalidArgs, QStringLiteral("Enabled is true or false"));
        }
        // Every profile of this mouse is always there: deleting one is put back.
        return value.toBool() ? Verdict{Verdict::Kind::Accept, {}, {}, {}}
                              : putBack(QStringLiteral("the mouse's five profiles cannot be "
                                                       "removed (profile %1)")
                                            .arg(node.profile + 1));
    }
    // The profile's Capabilities do not list a writable name.
    return refused(
        QDBusError::NotSupported,
        QStringLiteral("changing %1 is not supported on this mouse's profiles").arg(name));
}

Verdict RatbagWrites::resolution(const Node& node, const QVariant& value) {
    // A variant holding the DPI, or an x and y pair that must agree: the
    // stages keep one level for both axes.
    std::optional<uint32_t> dpi;
    // A value wrapped in an extra QDBusVariant is unwrapped once before it is examined.
    const QVariant inner = value.metaType() == QMetaType::fromType<QDBusVariant>()
                               ? value.value<QDBusVariant>().variant()
                               : value;
    if (const auto single = unsignedOf(inner)) {
        dpi = single;
    } else if (const auto pair = structureOf(inner, "(uu)")) {
        uint32_t x = 0, y = 0;
        pair->beginStructure();
        *pair >> x >> y;
        pair->endStructure();
        // A pair must hold the same number twice; for example, (800,800) gives 800 and (800,1600)
        // gives nothing.
        dpi = x == y ? std::optional(x) : std::nullopt;
    }
    // A DPI not among dpiChoices has no level and is refused with the full list.
    const auto level = dpi ? RatbagMapping::levelOfDpi(*dpi) : std::nullopt;
    if (!level) {
        return refused(
            QDBusError::InvalidArgs,
            QStringLiteral("the mouse offers these DPI values, the same for both axes: %1")
                .arg(listText(RatbagMapping::dpiChoices())));
    }
    // The six stages are shared by the five profiles.
    return staged(QStringLiteral("level/%1").arg(node.index),
                  [r = node.index, l = *level](MouseSettings& s) { s.dpiStages[r].level = l; });
}

Verdict RatbagWrites::mapping(const Node& node, const QVariant& value) {
    // Anything other than a (uv) structure is refused before its fields are read.
    const auto structure = structureOf(value, "(uv)");
    if (!structure) {
        return refused(QDBusError::InvalidArgs,
                       QStringLiteral("a mapping is (action type, value)"));
    }
    uint32_t type = 0;
    QDBusVariant payload;
    structure->beginStructure();
    *structure >> type >> payload;
    structure->endStructure();
    if (type == uint32_t(ActionType::Macro)) {
        return macro(node, payload.variant());
    }
    if (type == uint32_t(ActionType::None)) {
        // None clears the button whatever the payload holds.
        return button(node, common::kCodeOff);
    }
    const auto number = unsignedOf(payload.variant());
    // Button needs a number of at least 1, and Special needs a number from kUnknown to
    // kLastSpecial. Any other action type, such as 3, fails here.
    const bool nameable = number && ((type == uint32_t(ActionType::Button) && *number >= 1) ||
                                     (type == uint32_t(ActionType::Special) &&
                                      *number >= special::kUnknown && *number <= kLastSpecial));
    if (!nameable) {
        return refused(QDBusError::InvalidArgs,
                       QStringLiteral("the action types are 0 (none), 1 (a button from 1), "
                                      "2 (a special function) and 4 (a macro)"));
    }
    const auto code = RatbagMapping::codeOf({ActionType(type), *number});
    // A well-formed request that the mouse has no code for is put back, not refused.
    if (!code) {
        return putBack(
            QStringLiteral("the mouse's buttons take mouse buttons 1-5, double click, the wheel "
                           "up and down, DPI up, down and cycle, profile up and down, a key, or "
                           "nothing (asked: type %1, value %2)")
                .arg(type)
                .arg(*number));
    }
    return button(node, *code);
}

Verdict RatbagWrites::macro(const Node& node, const QVariant& value) {
    // The one macro the interface can hand over that the mouse keeps as it
    // is: a key's press and release. Longer macros are made in the window.
    const auto events = structureOf(value, "a(uu)");
    if (!events) {
        return refused(QDBusError::InvalidArgs, QStringLiteral("a macro is a(uu)"));
    }
    std::vector<MacroStep> steps;
    events->beginArray();
    // Reading stops after three events, and any further events in the list are left unread.
    while (!events->atEnd() && steps.size() < 3) {
        MacroStep step;
        *events >> step;
        steps.push_back(step);
    }
    events->endArray();
    // Anything that does not read as a single key's press and release is put back. A match is
    // staged as that key on the button.
    const auto usage = RatbagKeys::singleKeyOf(steps);
    if (!usage) {
        return putBack(
            QStringLiteral("a macro here is one key's press and release; longer "
                           "macros are made in the TX90R4 window"));
    }
    return staged(buttonKey(node),
                  [p = node.profile, b = node.index, u = *usage](MouseSettings& s) {
                      common::setSingleKey(s.groups[p].buttons[b], u);
                  });
}

Verdict RatbagWrites::led(const QString& name, const QVariant& value) {
    // Colour is checked first because it is a structure, while the other names read one uint.
    if (name == QLatin1String("Color")) {
        const auto colour = structureOf(value, "(uuu)");
        uint32_t red = 0, green = 0, blue = 0;
        if (colour) {
            colour->beginStructure();
            *colour >> red >> green >> blue;
            colour->endStructure();
        }
        if (!colour || red > 255 || green > 255 || blue > 255) {
            return refused(QDBusError::InvalidArgs,
                           QStringLiteral("a colour is (red, green, blue), each 0-255"));
        }
        // colourOf packs the three bytes into the stored LedColor form, with red in the low byte.
        return staged(QStringLiteral("led/colour"), [c = RatbagMapping::colourOf(red, green, blue)](
                                                        MouseSettings& s) { s.ledColor = c; });
    }
    const auto number = unsignedOf(value);
    if (name == QLatin1String("Mode")) {
        if (!number || *number > uint32_t(LedMode::Breathing)) {
            return refused(
                QDBusError::InvalidArgs,
                QStringLiteral("the modes are 0 (off), 1 (on), 2 (cycle), 3 (breathing)"));
        }
        const auto mode = LedMode(*number);
        // Off only clears the on flag and leaves the stored mode for the next time the LED is
        // turned on.
        return staged(QStringLiteral("led/mode"), [mode](MouseSettings& s) {
            if (mode == LedMode::Off) {
                s.ledStateOn = 0;
                return;
            }
            // "On" is also how the effects the interface cannot name read
            // (flashing, reactive, wave): a client writes back the mode it
            // read along with the colour or brightness, and the effect stays.
            const bool shownOn = s.ledStateOn != 0 && RatbagMapping::ledOf(s).mode == LedMode::On;
            s.ledStateOn = 1;
            if (mode != LedMode::On || !shownOn) {
                // mode is not Off at this point, which is the case windowModeOf answers.
                s.ledMode = *RatbagMapping::windowModeOf(mode);
            }
        });
    }
    if (name == QLatin1String("Brightness")) {
        if (!number || *number > kMaxBrightness) {
            return refused(QDBusError::InvalidArgs, QStringLiteral("Brightness is 0-255"));
        }
        // The brightness becomes a level from 1 to 6 and is written only to the first entry of
        // ledModes.
        return staged(QStringLiteral("led/level"),
                      [l = RatbagMapping::levelOfBrightness(*number)](MouseSettings& s) {
                          s.ledModes[0].level = l;
                      });
    }
    if (name == QLatin1String("EffectDuration")) {
        if (!number || *number > kMaxDurationMs) {
            return refused(QDBusError::InvalidArgs, QStringLiteral("EffectDuration is 0-10000 ms"));
        }
        return staged(QStringLiteral("led/speed"),
                      [v = RatbagMapping::speedOfDuration(*number)](MouseSettings& s) {
                          s.ledModes[0].speed = v;
                      });
    }
    // Modes, ColorDepth, Index and any unknown name are refused as read-only.
    return refused(QDBusError::PropertyReadOnly, QStringLiteral("%1 is read-only").arg(name));
}

}  // namespace tx::service::ratbag
