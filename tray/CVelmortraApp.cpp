#include "tray/CVelmortraApp.h"

#include "common/WindowMessages.h"
#include "config/controls/Modal.h"
#include "platform/Folders.h"
#include "tray/Clumet.h"

#include <QApplication>
#include <cstdio>

namespace tx::tray {

namespace {

// Tries to add the icon while no notification area is there: at start, then
// after 2, 4, 8, 16, 32 and 64 s (about two minutes in all), then never again.
// TX90R4_TRAY_RETRY_MS replaces the first wait (tests use a short one).
std::vector<std::chrono::milliseconds> iconRetryDelays() {
    bool ok = false;
    const int first = qEnvironmentVariableIntValue("TX90R4_TRAY_RETRY_MS", &ok);
    return RetrySchedule::doubling(std::chrono::milliseconds(ok && first > 0 ? first : 2000), 6);
}

}  // namespace

CVelmortraApp::CVelmortraApp() : lock_(QString::fromLatin1(msg::kTrayTitle)) {}

CVelmortraApp::~CVelmortraApp() {
    window_.reset();
    lock_.unlock();
}

bool CVelmortraApp::initInstance() {
    return lock_.tryLock();
}

int CVelmortraApp::reportRefusal() const {
    const QString text = QStringLiteral("lumet cannot start: %1").arg(lock_.error());
    std::fprintf(stderr, "%s\n", qPrintable(text));
    controls::Modal::messageBox(nullptr, text, QStringLiteral("TX90R4"));
    return 1;
}

int CVelmortraApp::run() {
    // Menus are the only windows and closing one must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Panels list the icon under the application's name.
    QApplication::setApplicationName(QStringLiteral("TX90R4"));

    window_ = std::make_unique<Clumet>(platform::Folders::program(), iconRetryDelays());
    QObject::connect(window_.get(), &Clumet::windowDestroyed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    const int code = window_->create() ? QApplication::exec() : 1;
    window_.reset();  // its widgets go while the application still exists
    return code;
}

}  // namespace tx::tray
