#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tx::test {

// One image of an item's icon: ARGB32 in network byte order.
struct ItemPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};

struct ItemToolTip {
    QString iconName;
    QList<ItemPixmap> pixmaps;
    QString title;
    QString text;
};

// A node of an item's exported menu (its "label", "type" ... properties).
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

// Talks to a registered StatusNotifierItem the way a panel does. Calls keep
// this process's event loop going, so objects of the test stay reachable.
class TrayItemClient {
public:
    explicit TrayItemClient(QString service);

    QString service() const { return service_; }
    QString stringProperty(const QString& name) const;
    ItemToolTip toolTip() const;
    QList<ItemPixmap> iconPixmaps() const;
    // A left click on the icon.
    bool activate() const;
    // The menu as a panel gets it when opening: AboutToShow, then the layout.
    MenuNode openMenu() const;
    bool clickMenuItem(int id) const;

private:
    QVariant property(const QString& name) const;
    QString menuPath() const;

    QString service_;
};

}  // namespace tx::test
