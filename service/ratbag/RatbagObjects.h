#pragma once

#include "common/MouseSettings.h"
#include "service/ratbag/RatbagKeys.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class QDBusArgument;

namespace tx::service::ratbag {

// A macro event on the bus: (type, value).
QDBusArgument& operator<<(QDBusArgument& argument, const MacroStep& step);
const QDBusArgument& operator>>(const QDBusArgument& argument, MacroStep& step);

// The names and paths under which the mouse is served, as the interface's
// clients find them: the manager at the root, one device, its five profiles
// and, in each profile, the DPI stages, the buttons and the one LED.
namespace names {
inline constexpr char kService[] = "org.freedesktop.ratbag1";
inline constexpr char kRoot[] = "/org/freedesktop/ratbag1";
inline constexpr char kManager[] = "org.freedesktop.ratbag1.Manager";
inline constexpr char kDevice[] = "org.freedesktop.ratbag1.Device";
inline constexpr char kProfile[] = "org.freedesktop.ratbag1.Profile";
inline constexpr char kResolution[] = "org.freedesktop.ratbag1.Resolution";
inline constexpr char kButton[] = "org.freedesktop.ratbag1.Button";
inline constexpr char kLed[] = "org.freedesktop.ratbag1.Led";
inline constexpr char kProperties[] = "org.freedesktop.DBus.Properties";
// The interface version the clients ask for.
inline constexpr int kApiVersion = 1;
}  // namespace names

// One object of the tree.
struct Node {
    enum class Kind { Manager, Device, Profile, Resolution, Button, Led };
    Kind kind = Kind::Manager;
    int profile = 0;
    int index = 0;

    static std::optional<Node> parse(const QString& path);
    QString path() const;
    const char* interface() const;
    bool operator==(const Node&) const = default;
};

// One property's value: the D-Bus value (what a{sv} and Get carry) and a
// plain text of it to tell whether it changed.
struct Property {
    QString name;
    QVariant value;
    QString text;
};

// The properties of every object, read from the settings, and the
// introspection data of each interface.
class RatbagObjects {
public:
    static constexpr int kLeds = 1;

    // Every node of the tree, the manager first.
    static std::vector<Node> all();
    static std::vector<Property> properties(const Node& node, const common::MouseSettings& s);
    static QString introspection(const Node& node);
    // The active DPI stage of a profile (0-5; an invalid stored one reads 0).
    static int stageOf(const common::MouseSettings& s, int profile);
    // Registers the D-Bus types the values use.
    static void registerTypes();
};

}  // namespace tx::service::ratbag
