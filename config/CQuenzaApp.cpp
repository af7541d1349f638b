#include "config/CQuenzaApp.h"

#include "common/WindowMessages.h"
#include "config/CQuenzaDlg.h"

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
