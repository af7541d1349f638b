/*
 * Drives a StatusNotifierItem over the session bus the way a panel would, for use by tests. Each
 * public method makes one blocking call through call() and tests the answer with succeeded(). It
 * then unpacks the D-Bus arguments into the plain structs of the header. Properties are read
 * through the standard Properties.Get interface, and the tooltip, icon pixmaps and menu layout
 * arrive as nested D-Bus structures that are read by hand. A failed call gives an empty value or
 * false, never an exception.
 */
#include "TrayItemClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace tx::test {

namespace {

// Every item call and property read goes to this object path on the constructor's service; menu
// calls use the path the Menu property reports instead.
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Waits at most 10000 ms. BlockWithGui keeps this process's event loop running meanwhile, so
// objects the test process serves itself can still answer. A timeout or a missing service gives an
// error message instead of a reply.
QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::BlockWithGui, 10000);
}

// Error and timeout messages are not ReplyMessage, so every kind of failure comes out as false
// here.
bool succeeded(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Reads an array of (width, height, bytes) structures and appends them in wire order; an empty
// array leaves the list unchanged.
void readPixmaps(const QDBusArgument& argument, QList<ItemPixmap>& pixmaps) {
    argument.beginArray();
    while (!argument.atEnd()) {
        ItemPixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        pixmaps.append(pixmap);
    }
    argument.endArray();
}

// A layout node is (id, properties, array of variants), and each variant holds another such
// structure, so the recursion goes as deep as the menu.
void readNode(const QDBusArgument& argument, MenuNode& node) {
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        readNode(child.variant().value<QDBusArgument>(), childNode);
        node.children.append(childNode);
    }
    argument.endArray();
    argument.endStructure();
}

}  // namespace

TrayItemClient::TrayItemClient(QString service) : service_(std::move(service)) {}

// Any failed call gives an invalid QVariant. The reply's one argument is a variant wrapper, which
// is unwrapped here.
QVariant TrayItemClient::property(const QString& name) const {
    const QDBusMessage reply =
        call(service_, kItemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
             QStringLiteral("Get"), {kItemInterface, name});
    if (!succeeded(reply) || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QString TrayItemClient::stringProperty(const QString& name) const {
    return property(name).toString();
}

ItemToolTip TrayItemClient::toolTip() const {
    ItemToolTip tip;
    const QVariant value = property(QStringLiteral("ToolTip"));
    // A missing ToolTip property, or a failed read of it, gives a default-constructed tip.
    if (!value.canConvert<QDBusArgument>()) {
        return tip;
    }
    const auto argument = value.value<QDBusArgument>();
    // The fields are read in this order: icon name, pixmap array, title, text. This must match the
    // structure on the wire, or every field after the mismatch is misread.
    argument.beginStructure();
    argument >> tip.iconName;
    readPixmaps(argument, tip.pixmaps);
    argument >> tip.title >> tip.text;
    argument.endStructure();
    return tip;
}

QList<ItemPixmap> TrayItemClient::iconPixmaps() const {
    QList<ItemPixmap> pixmaps;
    const QVariant value = property(QStringLiteral("IconPixmap"));
    if (value.canConvert<QDBusArgument>()) {
        readPixmaps(value.value<QDBusArgument>(), pixmaps);
    }
    return pixmaps;
}

bool TrayItemClient::activate() const {
    // The two zeros are the x and y coordinates that Activate takes.
    return succeeded(call(service_, kItemPath, kItemInterface, QStringLiteral("Activate"), {0, 0}));
}

QString TrayItemClient::menuPath() const {
    // An absent property or a value that is not an object path gives an empty string, which
    // openMenu treats as no menu.
    return property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
}

MenuNode TrayItemClient::openMenu() const {
    MenuNode root;
    const QString path = menuPath();
    if (path.isEmpty()) {
        return root;
    }
    // AboutToShow's reply is ignored. It is sent first so the item can update its menu before the
    // layout is read.
    call(service_, path, kMenuInterface, QStringLiteral("AboutToShow"), {0});
    // Parent 0 is the root, depth -1 asks for every level, and an empty property list asks for all
    // properties. The reply carries a revision and the layout, hence the check for two arguments.
    const QDBusMessage reply =
        call(service_, path, kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (succeeded(reply) && reply.arguments().size() == 2) {
        readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
    }
    return root;
}

bool TrayItemClient::clickMenuItem(int id) const {
    // The payload is a variant holding 0 and the timestamp is 0. The menu path is read again on
    // every click.
    return succeeded(
        call(service_, menuPath(), kMenuInterface, QStringLiteral("Event"),
             {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}));
}

}  // namespace tx::test
