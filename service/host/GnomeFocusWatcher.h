#pragma once

#include "service/host/BusFocusWatcher.h"

namespace tx::service {

// GNOME on Wayland: our GNOME Shell extension (installed with the package;
// GNOME wants the user to enable it) calls the service when the focus moves,
// and when the service appears on the bus. At start the shell is asked
// whether the extension is active; when it is not, the advice says how to
// enable it.
class GnomeFocusWatcher : public BusFocusWatcher {
public:
    static constexpr const char* kExtensionUuid = "tx90r4-focus@tx90r4.example.org";

    explicit GnomeFocusWatcher(QDBusConnection bus = QDBusConnection::sessionBus());
    QString name() const override;

private:
    void checkInstalled() override;
};

}  // namespace tx::service
