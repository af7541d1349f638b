#include "config/CQuenzaApp.h"

#include "common/LoginStart.h"
#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/LoginStartToggle.h"
#include "config/ServiceStarter.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"
#include "platform/WindowLink.h"

#include <cstdio>

namespace tx::config {

CQuenzaApp::CQuenzaApp() = default;

CQuenzaApp::~CQuenzaApp() {
    if (mutex_) {
        mutex_->unlock();
    }
}

bool CQuenzaApp::InitInstance() {
    mutex_ = std::make_unique<platform::InstanceLock>(QString::fromLatin1(msg::kConfigTitle));
    if (!mutex_->tryLock()) {
        if (!mutex_->heldElsewhere()) {
            // An unusable runtime folder: say why instead of ending silently.
            const QString text = QStringLiteral("TX90R4 cannot start: %1").arg(mutex_->error());
            std::fprintf(stderr, "%s\n", qPrintable(text));
            controls::Modal::messageBox(nullptr, text, QStringLiteral("TX90R4"));
            exitCode_ = 1;
        }
        // A second start brings the running window back (restored when
        // minimised, shown when hidden) instead of a second window.
        platform::WindowLink::post(QString::fromLatin1(msg::kConfigTitle), msg::kBringToFront);
        mutex_.reset();
        return false;
    }
    // After the first run the suite starts at login, unless the user chose
    // otherwise in the window.
    common::LoginStart::applyDefault(LoginStartToggle::serviceProgram());
    auto window = std::make_unique<CQuenzaDlg>();
    ServiceStarter::startIfStopped(controls::SkinGlobals::ProgramFolder(), *window->linkFooter());
    result_ = window->exec();
    window.reset();
    return false;
}

}  // namespace tx::config
