#pragma once

#include "service/host/BusFocusWatcher.h"

namespace tx::service {

// KDE Plasma on Wayland: our KWin script (installed with the package,
// enabled by default) calls the service on each window activation with the
// window's resource class and name, desktop file name and process id. At
// start KWin is asked whether the script runs; when it does not, the advice
// says how to enable it. The first report comes with the next activation.
class KWinFocusWatcher : public BusFocusWatcher {
public:
    // The script's plugin id, as KWin and its settings name it.
    static constexpr const char* kScriptId = "tx90r4focus";

    explicit KWinFocusWatcher(QDBusConnection bus = QDBusConnection::sessionBus());
    QString name() const override;

private:
    void checkInstalled() override;
};

}  // namespace tx::service
