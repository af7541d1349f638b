/*
 * Serves the mouse as a ratbag-style D-Bus object tree. Each Node stands for one object: parse
 * turns an object path into a Node, and path turns it back. RatbagObjects::all lists the manager,
 * the device, each profile and, under each profile, its resolution, button and LED children.
 * properties reads one node's values from a MouseSettings snapshot and pairs each D-Bus value with
 * a plain text form, so a caller can compare old and new snapshots. introspection gives the
 * matching interface XML, and registerTypes must run before any of the list or MacroStep values
 * built here are marshalled.
 */
#include "service/ratbag/RatbagObjects.h"

#include "service/ratbag/RatbagMapping.h"

#include "common/MacroFile.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

namespace tx::service::ratbag {

namespace {

using Kind = Node::Kind;

// The mouse as the interface names it: bus, vendor, product, version.
constexpr char kModel[] = "usb:04d9:f309:0";
constexpr char kName[] = "TX90R4 Gaming Mouse";
constexpr char kDevicePath[] = "/org/freedesktop/ratbag1/device/tx90r4";
constexpr uint32_t kColourDepthRgb888 = 1;

// Each helper below builds a Property from a bus value and its text form, and only the text is
// used to tell changed values apart.
Property unsignedValue(const char* name, uint32_t value) {
    return {name, QVariant::fromValue(value), QString::number(value)};
}

Property boolValue(const char* name, bool value) {
    return {name, QVariant::fromValue(value), value ? "true" : "false"};
}

Property stringValue(const char* name, const QString& value) {
    return {name, QVariant::fromValue(value), value};
}

// The values are copied into QList<uint> because that is the list type registered for "au". For
// example, {125, 500} gives the text "125,500", and an empty list gives empty text.
Property unsignedList(const char* name, const std::vector<uint32_t>& values) {
    QList<uint> list(values.begin(), values.end());
    QStringList text;
    for (const uint32_t v : values) {
        text << QString::number(v);
    }
    return {name, QVariant::fromValue(list), text.join(',')};
}

// Paths go out as QDBusObjectPath items so the list marshals as "ao". The text joins the plain
// path strings with commas.
Property pathList(const char* name, const std::vector<Node>& nodes) {
    QList<QDBusObjectPath> list;
    QStringList text;
    for (const Node& node : nodes) {
        list << QDBusObjectPath(node.path());
        text << node.path();
    }
    return {name, QVariant::fromValue(list), text.join(',')};
}

// Builds nodes with indices 0 to count-1 for one kind in one profile. A count of 0 gives an empty
// list.
std::vector<Node> children(Kind kind, int profile, int count) {
    std::vector<Node> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back({kind, profile, i});
    }
    return nodes;
}

// Profile nodes carry their number in the profile field and leave index at 0.
std::vector<Node> profiles() {
    std::vector<Node> nodes;
    for (int p = 0; p < common::MouseSettings::kProfiles; ++p) {
        nodes.push_back({Kind::Profile, p, 0});
    }
    return nodes;
}

// ReportRate comes from the single shared pollingRate, so every profile shows the same rate.
// IsActive is true only for the profile equal to s.profile.
std::vector<Property> profileProperties(const Node& node, const common::MouseSettings& s) {
    const int p = node.profile;
    return {
        unsignedValue("Index", uint32_t(p)),
        // A profile without a name of its own reads as the window counts
        // them, from 1 (a client would show its index, from 0).
        stringValue("Name", s.groups[p].nameText().isEmpty()
                                ? QStringLiteral("Profile %1").arg(p + 1)
                                : s.groups[p].nameText()),
        unsignedList("Capabilities", {}),
        boolValue("Enabled", true),
        boolValue("IsActive", s.profile == p),
        unsignedValue("ReportRate", RatbagMapping::hertzOfCode(s.pollingRate)),
        unsignedList("ReportRates", RatbagMapping::rateChoices()),
        pathList("Resolutions", children(Kind::Resolution, p, common::MouseSettings::kDpiStages)),
        pathList("Buttons", children(Kind::Button, p, RatbagMapping::kButtons)),
        pathList("Leds", children(Kind::Led, p, RatbagObjects::kLeds)),
    };
}

std::vector<Property> resolutionProperties(const Node& node, const common::MouseSettings& s) {
    // dpiStages is indexed by stage only, not by profile, so r2 shows the same DPI under every
    // profile. Whether that stage is active still depends on the profile.
    const uint32_t dpi = RatbagMapping::dpiOfStage(s.dpiStages[node.index]);
    const bool active = RatbagObjects::stageOf(s, node.profile) == node.index;
    // A variant holding the DPI: the interface keeps room for an x and y pair.
    const QVariant resolution = QVariant::fromValue(QDBusVariant(QVariant::fromValue(dpi)));
    return {
        unsignedValue("Index", uint32_t(node.index)),
        unsignedList("Capabilities", {}),
        boolValue("IsActive", active),
        // The stage a profile starts in is the one it keeps as its own.
        boolValue("IsDefault", active),
        boolValue("IsDisabled", false),
        {"Resolution", resolution, QString::number(dpi)},
        unsignedList("Resolutions", RatbagMapping::dpiChoices()),
    };
}

// A macro's events from its file in the user's macro folder.
std::optional<std::vector<MacroStep>> macroFromFile(const QString& name) {
    // An empty path or a failed read returns nothing. Otherwise the block's events and the count
    // that read stored are handed to RatbagKeys::macro.
    const QString path = common::MacroFile::path(common::MacroFile::folder(), name);
    int count = 0;
    common::MacroBlock block{};
    if (path.isEmpty() || !common::MacroFile::read(path, &count, nullptr, &block)) {
        return std::nullopt;
    }
    return RatbagKeys::macro(block.events, count);
}

// The Mapping value is a (uv) structure. When macroSteps yields events, it carries type 4 with an
// a(uu) list. Otherwise it carries the mapping's own type and number.
std::vector<Property> buttonProperties(const Node& node, const common::MouseSettings& s) {
    const common::ButtonAssignment& record = s.groups[node.profile].buttons[node.index];
    Mapping mapping = RatbagMapping::mappingOf(record);
    const auto steps = RatbagMapping::macroSteps(record, macroFromFile);
    // The structure is built by hand so that the variant inside it keeps the (uv) signature the
    // introspection declares.
    QDBusArgument value;
    value.beginStructure();
    QString text;
    if (steps) {
        // The steps are copied into QList<MacroStep>, the registered list type, so the variant
        // marshals as a(uu).
        QList<MacroStep> list(steps->begin(), steps->end());
        value << uint32_t(ActionType::Macro) << QDBusVariant(QVariant::fromValue(list));
        text = QStringLiteral("%1:").arg(uint32_t(ActionType::Macro));
        for (const MacroStep& step : *steps) {
            // For example, steps (1,30) and (0,30) give the text "4:1/30,0/30,". A non-macro
            // Button 3 gives "1:3".
            text += QStringLiteral("%1/%2,").arg(step.type).arg(step.value);
        }
    } else {
        value << uint32_t(mapping.type) << QDBusVariant(QVariant::fromValue(mapping.value));
        text = QStringLiteral("%1:%2").arg(uint32_t(mapping.type)).arg(mapping.value);
    }
    value.endStructure();
    return {
        unsignedValue("Index", uint32_t(node.index)),
        {"Mapping", QVariant::fromValue(value), text},
        unsignedList("ActionTypes", {uint32_t(ActionType::None), uint32_t(ActionType::Button),
                                     uint32_t(ActionType::Special), uint32_t(ActionType::Macro)}),
    };
}

// ledOf reads only the settings, so the LED shows the same state under every profile. The node
// only supplies Index.
std::vector<Property> ledProperties(const Node& node, const common::MouseSettings& s) {
    const LedState led = RatbagMapping::ledOf(s);
    QDBusArgument colour;
    colour.beginStructure();
    // The colour goes out as a (uuu) structure, and its text is "r,g,b".
    colour << led.red << led.green << led.blue;
    colour.endStructure();
    return {
        unsignedValue("Index", uint32_t(node.index)),
        unsignedValue("Mode", uint32_t(led.mode)),
        unsignedList("Modes", {uint32_t(LedMode::Off), uint32_t(LedMode::On),
                               uint32_t(LedMode::Cycle), uint32_t(LedMode::Breathing)}),
        {"Color", QVariant::fromValue(colour),
         QStringLiteral("%1,%2,%3").arg(led.red).arg(led.green).arg(led.blue)},
        unsignedValue("ColorDepth", kColourDepthRgb888),
        unsignedValue("EffectDuration", led.durationMs),
        unsignedValue("Brightness", led.brightness),
    };
}

// Introspection: a property's name, type and access.

QString propertyXml(const char* name, const char* type, bool writable = false) {
    // A writable flag gives access "readwrite", which marks the names that RatbagWrites is meant
    // to receive.
    return QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
        .arg(QLatin1String(name), QLatin1String(type),
             QLatin1String(writable ? "readwrite" : "read"));
}

// Declares a method that takes no arguments and returns one unsigned value named result.
QString resultMethod(const char* name) {
    return QStringLiteral(
               "    <method name=\"%1\"><arg name=\"result\" type=\"u\" "
               "direction=\"out\"/></method>\n")
        .arg(QLatin1String(name));
}

}  // namespace

// A MacroStep marshals as a (uu) structure of type then value. The reader below must take the
// fields in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const MacroStep& step) {
    argument.beginStructure();
    argument << step.type << step.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MacroStep& step) {
    argument.beginStructure();
    argument >> step.type >> step.value;
    argument.endStructure();
    return argument;
}

// Accepts the root path, the device path, or "<device>/pN" followed by at most one child segment
// "rN", "bN" or "lN". For example, "<device>/p2/b7" becomes Button, profile 2, index 7, while
// "<device>/p2/b7/x" is refused.
std::optional<Node> Node::parse(const QString& path) {
    if (path == QLatin1String(names::kRoot)) {
        return Node{Kind::Manager, 0, 0};
    }
    if (path == QLatin1String(kDevicePath)) {
        return Node{Kind::Device, 0, 0};
    }
    const QString prefix = QLatin1String(kDevicePath) + '/';
    if (!path.startsWith(prefix)) {
        return std::nullopt;
    }
    // A trailing slash leaves an empty last part, and the number check below refuses it.
    const QStringList parts = path.mid(prefix.size()).split('/');
    // One digit after the letter: "p0".."p4", then "r0".."r5", "b0".."b8", "l0".
    auto number = [](const QString& part, QChar letter, int count) -> std::optional<int> {
        // Only one digit is read, so "b10" is refused even if the limit allowed it. A digit at or
        // beyond the count, such as "p9", is also refused.
        if (part.size() != 2 || part[0] != letter || !part[1].isDigit()) {
            return std::nullopt;
        }
        const int n = part[1].digitValue();
        return n < count ? std::optional<int>(n) : std::nullopt;
    };
    const auto profile = number(parts[0], 'p', common::MouseSettings::kProfiles);
    // A bad profile segment, or more than one segment after it, fails before any child letter is
    // tried.
    if (!profile || parts.size() > 2) {
        return std::nullopt;
    }
    if (parts.size() == 1) {
        return Node{Kind::Profile, *profile, 0};
    }
    // The letters are tried in turn, and a segment can match at most one of them.
    if (const auto r = number(parts[1], 'r', common::MouseSettings::kDpiStages)) {
        return Node{Kind::Resolution, *profile, *r};
    }
    if (const auto b = number(parts[1], 'b', RatbagMapping::kButtons)) {
        return Node{Kind::Button, *profile, *b};
    }
    if (const auto l = number(parts[1], 'l', RatbagObjects::kLeds)) {
        return Node{Kind::Led, *profile, *l};
    }
    return std::nullopt;
}

// This is the inverse of parse. Manager and Device ignore profile and index. For example,
// Resolution with profile 1 and index 4 gives "<device>/p1/r4".
QString Node::path() const {
    const QString profilePath =
        QStringLiteral("%1/p%2").arg(QLatin1String(kDevicePath)).arg(profile);
    switch (kind) {
        case Kind::Manager:
            return QLatin1String(names::kRoot);
        case Kind::Device:
            return QLatin1String(kDevicePath);
        case Kind::Profile:
            return profilePath;
        case Kind::Resolution:
            return QStringLiteral("%1/r%2").arg(profilePath).arg(index);
        case Kind::Button:
            return QStringLiteral("%1/b%2").arg(profilePath).arg(index);
        case Kind::Led:
            return QStringLiteral("%1/l%2").arg(profilePath).arg(index);
    }
    // This is reached only for a kind value outside the enum.
    return {};
}

// Gives the D-Bus interface name that each kind of object serves.
const char* Node::interface() const {
    switch (kind) {
        case Kind::Manager:
            return names::kManager;
        case Kind::Device:
            return names::kDevice;
        case Kind::Profile:
            return names::kProfile;
        case Kind::Resolution:
            return names::kResolution;
        case Kind::Button:
            return names::kButton;
        case Kind::Led:
            return names::kLed;
    }
    return "";
}

// The order is the manager, then the device, then each profile immediately followed by its stages,
// its buttons and its LED, all in index order.
std::vector<Node> RatbagObjects::all() {
    std::vector<Node> nodes{{Kind::Manager, 0, 0}, {Kind::Device, 0, 0}};
    for (const Node& profile : profiles()) {
        const int p = profile.profile;
        nodes.push_back(profile);
        for (const Kind kind : {Kind::Resolution, Kind::Button, Kind::Led}) {
            // The per-kind counts here must match the limits parse checks; otherwise listed paths
            // would fail to parse back.
            const int count = kind == Kind::Resolution ? common::MouseSettings::kDpiStages
                              : kind == Kind::Button   ? RatbagMapping::kButtons
                                                       : kLeds;
            for (const Node& child : children(kind, p, count)) {
                nodes.push_back(child);
            }
        }
    }
    return nodes;
}

// Picks the property set for the node's kind. Manager and Device values do not depend on the
// settings.
std::vector<Property> RatbagObjects::properties(const Node& node, const common::MouseSettings& s) {
    switch (node.kind) {
        case Kind::Manager:
            // APIVersion is sent as int32 to match the "i" type in its introspection. Devices
            // lists the single device node.
            return {{"APIVersion", QVariant::fromValue(int32_t(names::kApiVersion)),
                     QString::number(names::kApiVersion)},
                    pathList("Devices", {Node{Kind::Device, 0, 0}})};
        case Kind::Device:
            return {stringValue("Model", QLatin1String(kModel)),
                    stringValue("Name", QLatin1String(kName)), pathList("Profiles", profiles())};
        case Kind::Profile:
            return profileProperties(node, s);
        case Kind::Resolution:
            return resolutionProperties(node, s);
        case Kind::Button:
            return buttonProperties(node, s);
        case Kind::Led:
            return ledProperties(node, s);
    }
    return {};
}

// Each kind's properties are declared with the D-Bus types that properties() sends. The Device
// also declares Commit and the Resync signal, and the body is wrapped in an interface element
// named by node.interface().
QString RatbagObjects::introspection(const Node& node) {
    QString body;
    switch (node.kind) {
        case Kind::Manager:
            body = propertyXml("APIVersion", "i") + propertyXml("Devices", "ao");
            break;
        case Kind::Device:
            body = propertyXml("Model", "s") + propertyXml("Name", "s") +
                   propertyXml("Profiles", "ao") + resultMethod("Commit") +
                   QStringLiteral("    <signal name=\"Resync\"/>\n");
            break;
        case Kind::Profile:
            body = propertyXml("Index", "u") + propertyXml("Name", "s", true) +
                   propertyXml("Capabilities", "au") + propertyXml("Enabled", "b", true) +
                   propertyXml("IsActive", "b") + propertyXml("ReportRate", "u", true) +
                   propertyXml("ReportRates", "au") + propertyXml("Resolutions", "ao") +
                   propertyXml("Buttons", "ao") + propertyXml("Leds", "ao") +
                   resultMethod("SetActive");
            break;
        case Kind::Resolution:
            body = propertyXml("Index", "u") + propertyXml("Capabilities", "au") +
                   propertyXml("IsActive", "b") + propertyXml("IsDefault", "b") +
                   propertyXml("IsDisabled", "b") + propertyXml("Resolution", "v", true) +
                   propertyXml("Resolutions", "au") + resultMethod("SetActive") +
                   resultMethod("SetDefault");
            break;
        case Kind::Button:
            body = propertyXml("Index", "u") + propertyXml("Mapping", "(uv)", true) +
                   propertyXml("ActionTypes", "au") + resultMethod("Disable");
            break;
        case Kind::Led:
            body = propertyXml("Index", "u") + propertyXml("Mode", "u", true) +
                   propertyXml("Modes", "au") + propertyXml("Color", "(uuu)", true) +
                   propertyXml("ColorDepth", "u") + propertyXml("EffectDuration", "u", true) +
                   propertyXml("Brightness", "u", true);
            break;
    }
    return QStringLiteral("  <interface name=\"%1\">\n%2  </interface>\n")
        .arg(QLatin1String(node.interface()), body);
}

// Reads the profile's stored stage and clamps anything outside 0 to kDpiStages-1 to 0. For
// example, a stored -1 or 7 reads as 0.
int RatbagObjects::stageOf(const common::MouseSettings& s, int profile) {
    const int stage = s.groups[profile].dpi;
    return stage >= 0 && stage < common::MouseSettings::kDpiStages ? stage : 0;
}

// Qt D-Bus can marshal and demarshal these custom and list types only after they are registered.
void RatbagObjects::registerTypes() {
    qDBusRegisterMetaType<MacroStep>();
    qDBusRegisterMetaType<QList<MacroStep>>();
    qDBusRegisterMetaType<QList<uint>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
}

}  // namespace tx::service::ratbag
