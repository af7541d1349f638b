#include "service/ratbag/RatbagBridge.h"

#include "service/ServiceLog.h"
#include "service/ratbag/RatbagMapping.h"

#include "common/ButtonFunction.h"
#include "common/SingleKey.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusVariant>
#include <QFileInfo>
#include <algorithm>

namespace tx::service::ratbag {

namespace {

using Kind = Node::Kind;
using common::MouseConfig;
using common::MouseSettings;

// Results of the interface's methods: 0, or one of its error codes.
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kErrorDevice = uint32_t(-1000);
constexpr uint32_t kErrorCapability = uint32_t(-1001);

constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

std::optional<uint32_t> unsignedOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return value.toUInt();
}

std::optional<bool> boolOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<bool>()) {
        return std::nullopt;
    }
    return value.toBool();
}

// A structure or array of `signature` as the bus delivered it, or nothing.
std::optional<QDBusArgument> structureOf(const QVariant& value, const char* signature) {
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String(signature)) {
        return std::nullopt;
    }
    return argument;
}

QString dpiText(const std::vector<uint32_t>& dpis) {
    QStringList text;
    for (const uint32_t dpi : dpis) {
        text << QString::number(dpi);
    }
    return text.join(QLatin1String(", "));
}

}  // namespace

RatbagBridge::RatbagBridge(const QString& settingsPath, Tell tell, QDBusConnection bus)
    : bus_(std::move(bus)),
      tell_(std::move(tell)),
      model_(settingsPath),
      shown_(std::make_unique<MouseSettings>()) {
    RatbagObjects::registerTypes();
    // The bridge only reads the file; the service keeps it complete.
    model_.read();
    *shown_ = model_.settings();
    // Writers replace the file: its folder tells when.
    watcher_.addPath(QFileInfo(settingsPath).absolutePath());
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
                     [this] { settingsChanged(); });
}

RatbagBridge::~RatbagBridge() {
    if (served_) {
        bus_.unregisterService(QLatin1String(names::kService));
        bus_.unregisterObject(QLatin1String(names::kRoot), QDBusConnection::UnregisterTree);
    }
}

bool RatbagBridge::serve() {
    if (!bus_.isConnected()) {
        qCInfo(lcService) << "no session bus: the mouse is not offered to ratbag clients";
        return false;
    }
    if (!bus_.registerVirtualObject(QLatin1String(names::kRoot), this, QDBusConnection::SubPath)) {
        qCWarning(lcService) << "cannot register the ratbag objects on the session bus";
        return false;
    }
    if (!bus_.registerService(QLatin1String(names::kService))) {
        qCWarning(lcService).noquote()
            << "the session bus name" << names::kService
            << "is taken by another program: the mouse is not offered to ratbag clients";
        bus_.unregisterObject(QLatin1String(names::kRoot), QDBusConnection::UnregisterTree);
        return false;
    }
    served_ = true;
    return true;
}

QString RatbagBridge::introspect(const QString& path) const {
    const auto node = Node::parse(path);
    return node ? RatbagObjects::introspection(*node) : QString();
}

bool RatbagBridge::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() == QLatin1String(kIntrospectable)) {
        return false;  // introspection is answered from introspect()
    }
    const auto node = Node::parse(message.path());
    if (!node) {
        return false;
    }
    const Reply reply = dispatch(*node, message);
    if (!reply) {
        return false;
    }
    connection.send(*reply);
    return true;
}

RatbagBridge::Reply RatbagBridge::dispatch(const Node& node, const QDBusMessage& message) {
    if (message.interface() == QLatin1String(names::kProperties)) {
        return properties(node, message);
    }
    if (message.interface().isEmpty() || message.interface() == QLatin1String(node.interface())) {
        return call(node, message);
    }
    return std::nullopt;
}

RatbagBridge::Reply RatbagBridge::properties(const Node& node, const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    const QString member = message.member();
    const bool ours = !args.isEmpty() && (args[0].toString() == QLatin1String(node.interface()) ||
                                          args[0].toString().isEmpty());
    if (member == QLatin1String("GetAll") && args.size() == 1) {
        QVariantMap all;
        if (ours) {
            for (const Property& property : RatbagObjects::properties(node, *shown_)) {
                all.insert(property.name, property.value);
            }
        }
        return message.createReply(QVariant::fromValue(all));
    }
    if (member == QLatin1String("Get") && args.size() == 2 && ours) {
        for (const Property& property : RatbagObjects::properties(node, *shown_)) {
            if (property.name == args[1].toString()) {
                return message.createReply(QVariant::fromValue(QDBusVariant(property.value)));
            }
        }
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("no property %1").arg(args[1].toString()));
    }
    if (member == QLatin1String("Set") && args.size() == 3 && ours) {
        const QVariant value = args[2].value<QDBusVariant>().variant();
        return set(node, args[1].toString(), value, message);
    }
    return message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("unknown interface or arguments"));
}

RatbagBridge::Reply RatbagBridge::set(const Node& node, const QString& name, const QVariant& value,
                                      const QDBusMessage& message) {
    bool known = false;
    for (const Property& property : RatbagObjects::properties(node, *shown_)) {
        known |= property.name == name;
    }
    if (!known) {
        return message.createErrorReply(QDBusError::UnknownProperty,
                                        QStringLiteral("no property %1").arg(name));
    }
    if (node.kind == Kind::Profile) {
        return setProfile(name, value, message);
    }
    if (node.kind == Kind::Resolution && name == QLatin1String("Resolution")) {
        return setResolution(node, value, message);
    }
    if (node.kind == Kind::Button && name == QLatin1String("Mapping")) {
        return setMapping(node, value, message);
    }
    if (node.kind == Kind::Led) {
        return setLed(name, value, message);
    }
    return message.createErrorReply(QDBusError::PropertyReadOnly,
                                    QStringLiteral("%1 is read-only").arg(name));
}

RatbagBridge::Reply RatbagBridge::setProfile(const QString& name, const QVariant& value,
                                             const QDBusMessage& message) {
    if (name == QLatin1String("ReportRate")) {
        const auto hertz = unsignedOf(value);
        const auto code = hertz ? RatbagMapping::codeOfHertz(*hertz) : std::nullopt;
        if (!code) {
            return message.createErrorReply(
                QDBusError::InvalidArgs,
                QStringLiteral("the mouse reports 125, 250, 500 or 1000 times a second"));
        }
        // One report rate for every profile: the mouse has no other.
        stage({[c = *code](MouseSettings& s) { s.pollingRate = c; },
               [c = *code](MouseConfig& m) { return m.setReportRate(c); }});
        return message.createReply();
    }
    if (name == QLatin1String("Enabled") && boolOf(value) == true) {
        return message.createReply();  // every profile of this mouse is always there
    }
    return message.createErrorReply(
        QDBusError::NotSupported,
        QStringLiteral("changing %1 is not supported on this mouse's profiles").arg(name));
}

RatbagBridge::Reply RatbagBridge::setResolution(const Node& node, const QVariant& value,
                                                const QDBusMessage& message) {
    // A variant holding the DPI, or an x and y pair that must agree: the
    // stages keep one level for both axes.
    std::optional<uint32_t> dpi;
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
        dpi = x == y ? std::optional(x) : std::nullopt;
    }
    const auto level = dpi ? RatbagMapping::levelOfDpi(*dpi) : std::nullopt;
    if (!level) {
        return message.createErrorReply(
            QDBusError::InvalidArgs,
            QStringLiteral("the mouse offers these DPI values, the same for both axes: %1")
                .arg(dpiText(RatbagMapping::dpiChoices())));
    }
    // The six stages are shared by the five profiles.
    stage({[r = node.index, l = *level](MouseSettings& s) { s.dpiStages[r].level = l; },
           [r = node.index, l = *level](MouseConfig& m) { return m.setStageLevel(r, l); }});
    return message.createReply();
}

RatbagBridge::Reply RatbagBridge::setMapping(const Node& node, const QVariant& value,
                                             const QDBusMessage& message) {
    const auto structure = structureOf(value, "(uv)");
    if (!structure) {
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("a mapping is (action type, value)"));
    }
    uint32_t type = 0;
    QDBusVariant payload;
    structure->beginStructure();
    *structure >> type >> payload;
    structure->endStructure();
    if (type == uint32_t(ActionType::Macro)) {
        return setKey(node, payload.variant(), message);
    }
    const auto number = unsignedOf(payload.variant());
    const auto code =
        number ? RatbagMapping::codeOf({ActionType(type), type == 0 ? 0 : *number}) : std::nullopt;
    if (!code) {
        return message.createErrorReply(
            QDBusError::NotSupported,
            QStringLiteral("the mouse's buttons take mouse buttons 1-5, double click, the wheel, "
                           "DPI up, down and cycle, profile up and down, a key, or nothing"));
    }
    stageButton(node, *code);
    return message.createReply();
}

RatbagBridge::Reply RatbagBridge::setLed(const QString& name, const QVariant& value,
                                         const QDBusMessage& message) {
    if (name == QLatin1String("Color")) {
        const auto colour = structureOf(value, "(uuu)");
        if (!colour) {
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("a colour is (red, green, blue)"));
        }
        uint32_t red = 0, green = 0, blue = 0;
        colour->beginStructure();
        *colour >> red >> green >> blue;
        colour->endStructure();
        if (red > 255 || green > 255 || blue > 255) {
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("colour values are 0-255"));
        }
        const int32_t c = RatbagMapping::colourOf(red, green, blue);
        stage({[c](MouseSettings& s) { s.ledColor = c; },
               [c](MouseConfig& m) { return m.setLedColour(c); }});
        return message.createReply();
    }
    const auto number = unsignedOf(value);
    if (!number) {
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        QStringLiteral("%1 is a number").arg(name));
    }
    if (name == QLatin1String("Mode")) {
        if (*number == uint32_t(LedMode::Off)) {
            stage({[](MouseSettings& s) { s.ledStateOn = 0; },
                   [](MouseConfig& m) { return m.setLedOn(false); }});
            return message.createReply();
        }
        const auto mode = RatbagMapping::windowModeOf(LedMode(*number));
        if (!mode) {
            return message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("the modes are off, on, cycle, breathing"));
        }
        stage({[n = *mode](MouseSettings& s) {
                   s.ledStateOn = 1;
                   s.ledMode = n;
               },
               [n = *mode](MouseConfig& m) {
                   const MouseConfig::Outcome on = m.setLedOn(true);
                   return on.refused() || !on.saved ? on : m.setLedMode(n);
               }});
        return message.createReply();
    }
    if (name == QLatin1String("Brightness")) {
        const int level = RatbagMapping::levelOfBrightness(*number);
        stage({[level](MouseSettings& s) { s.ledModes[0].level = level; },
               [level](MouseConfig& m) { return m.setLedLevel(level); }});
        return message.createReply();
    }
    if (name == QLatin1String("EffectDuration")) {
        const int speed = RatbagMapping::speedOfDuration(*number);
        stage({[speed](MouseSettings& s) { s.ledModes[0].speed = speed; },
               [speed](MouseConfig& m) { return m.setLedSpeed(speed); }});
        return message.createReply();
    }
    return message.createErrorReply(QDBusError::PropertyReadOnly,
                                    QStringLiteral("%1 is read-only").arg(name));
}

RatbagBridge::Reply RatbagBridge::call(const Node& node, const QDBusMessage& message) {
    const QString member = message.member();
    auto result = [&](uint32_t code) { return message.createReply(QVariant::fromValue(code)); };
    if (node.kind == Kind::Device && member == QLatin1String("Commit")) {
        return result(commit());
    }
    if (node.kind == Kind::Profile && member == QLatin1String("SetActive")) {
        stage({[p = node.profile](MouseSettings& s) { s.selectProfile(p); },
               [p = node.profile](MouseConfig& m) { return m.selectProfile(p); }});
        return result(kSuccess);
    }
    if (node.kind == Kind::Resolution &&
        (member == QLatin1String("SetActive") || member == QLatin1String("SetDefault"))) {
        // The mouse switches the stage of the profile in use only.
        if (node.profile != shown_->profile) {
            return result(kErrorCapability);
        }
        stage({[p = node.profile, r = node.index](MouseSettings& s) {
                   s.groups[p].dpi = r;
                   s.dpi = r;
               },
               [r = node.index](MouseConfig& m) { return m.selectStage(r); }});
        return result(kSuccess);
    }
    if (node.kind == Kind::Button && member == QLatin1String("Disable")) {
        stageButton(node, common::kCodeOff);
        return result(kSuccess);
    }
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("no method %1").arg(member));
}

RatbagBridge::Reply RatbagBridge::setKey(const Node& node, const QVariant& value,
                                         const QDBusMessage& message) {
    // The one macro the interface can hand over that the mouse keeps as it
    // is: a key's press and release. Longer macros are made in the window.
    std::vector<MacroStep> steps;
    const auto events = structureOf(value, "a(uu)");
    if (events) {
        events->beginArray();
        while (!events->atEnd() && steps.size() < 3) {
            MacroStep step;
            *events >> step;
            steps.push_back(step);
        }
        events->endArray();
    }
    const auto usage = RatbagKeys::singleKeyOf(steps);
    if (!usage) {
        return message.createErrorReply(
            QDBusError::NotSupported,
            QStringLiteral("a macro here is one key's press and release; longer macros are made "
                           "in the TX90R4 window"));
    }
    const int p = node.profile, b = node.index;
    stage(
        {[p, b, u = *usage](MouseSettings& s) { common::setSingleKey(s.groups[p].buttons[b], u); },
         [p, b, u = *usage](MouseConfig& m) {
             common::ButtonAssignment record = m.settings().groups[p].buttons[b];
             common::setSingleKey(record, u);
             return m.assignButton(p, b, record);
         }});
    return message.createReply();
}

void RatbagBridge::stageButton(const Node& node, uint8_t code) {
    const int p = node.profile, b = node.index;
    stage({[p, b, code](MouseSettings& s) { s.groups[p].buttons[b].code = code; },
           [p, b, code](MouseConfig& m) {
               common::ButtonAssignment record = m.settings().groups[p].buttons[b];
               record.code = code;
               return m.assignButton(p, b, record);
           }});
}

void RatbagBridge::stage(Edit edit) {
    MouseSettings next = *shown_;
    edit.show(next);
    edits_.push_back(std::move(edit));
    show(next);
}

uint32_t RatbagBridge::commit() {
    model_.reloadIfChanged();
    std::vector<common::ServiceRequest> requests;
    bool failed = false;
    for (const Edit& edit : edits_) {
        const MouseConfig::Outcome out = edit.apply(model_);
        if (out.refused() || !out.saved) {
            qCWarning(lcService).noquote()
                << "a change from a ratbag client was not applied:"
                << (out.refused() ? out.reason
                                  : QStringLiteral("the settings file cannot be written"));
            failed = true;
            break;
        }
        if (out.request &&
            std::find(requests.begin(), requests.end(), *out.request) == requests.end()) {
            requests.push_back(*out.request);
        }
    }
    edits_.clear();
    for (const common::ServiceRequest& request : requests) {
        tell_(request);
    }
    show(model_.settings());
    if (failed) {
        // The interface's way to say a commit failed: the clients read the
        // device again.
        signalResync();
        return kErrorDevice;
    }
    return kSuccess;
}

void RatbagBridge::settingsChanged() {
    if (!model_.reloadIfChanged()) {
        return;
    }
    MouseSettings next = model_.settings();
    for (const Edit& edit : edits_) {
        edit.show(next);
    }
    show(next);
}

void RatbagBridge::show(const MouseSettings& next) {
    const MouseSettings before = *shown_;
    *shown_ = next;
    signalChanges(before, next);
}

void RatbagBridge::signalChanges(const MouseSettings& before, const MouseSettings& after) {
    if (!served_) {
        return;
    }
    for (const Node& node : RatbagObjects::all()) {
        const std::vector<Property> old = RatbagObjects::properties(node, before);
        const std::vector<Property> now = RatbagObjects::properties(node, after);
        QVariantMap changed;
        for (size_t i = 0; i < now.size() && i < old.size(); ++i) {
            if (old[i].text != now[i].text) {
                changed.insert(now[i].name, now[i].value);
            }
        }
        if (!changed.isEmpty()) {
            QDBusMessage signal =
                QDBusMessage::createSignal(node.path(), QLatin1String(names::kProperties),
                                           QStringLiteral("PropertiesChanged"));
            signal << QString::fromLatin1(node.interface()) << changed << QStringList();
            bus_.send(signal);
        }
    }
}

void RatbagBridge::signalResync() {
    if (served_) {
        bus_.send(QDBusMessage::createSignal(Node{Kind::Device, 0, 0}.path(),
                                             QLatin1String(names::kDevice),
                                             QStringLiteral("Resync")));
    }
}

}  // namespace tx::service::ratbag
