#include "config/CQuenzaApp.h"

#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"
#include "config/skin/Modal.h"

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
            skin::Modal::messageBox(nullptr, text, QStringLiteral("TX90R4"));
            exitCode_ = 1;
        }
        // A second start does nothing visible.
        mutex_.reset();
        return false;
    }
    auto window = std::make_unique<CQuenzaDlg>();
    result_ = window->exec();
    window.reset();
    return false;
}

}  // namespace tx::config
