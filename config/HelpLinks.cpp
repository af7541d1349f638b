#include "config/HelpLinks.h"

#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"

#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

#ifndef TX90R4_MAKER_WEB_ADDRESS
#define TX90R4_MAKER_WEB_ADDRESS "tx90r4.example.org"
#endif

namespace tx::config {

namespace {

HelpLinks::UrlOpener& urlOpener() {
    static HelpLinks::UrlOpener opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

}  // namespace

HelpLinks::HelpLinks(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
}

void HelpLinks::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

QString HelpLinks::makerWebAddress() {
    return QStringLiteral(TX90R4_MAKER_WEB_ADDRESS);
}

QString HelpLinks::makerHost() {
    const QUrl url = QUrl::fromUserInput(makerWebAddress());
    return url.host().isEmpty() ? makerWebAddress() : url.host();
}

QString HelpLinks::helpPath() {
    return controls::SkinGlobals::ProgramFolder() + QStringLiteral("help/TX90R4.html");
}

void HelpLinks::openWebAddress() {
    const QUrl url = QUrl::fromUserInput(makerWebAddress());
    if (!urlOpener()(url)) {
        controls::Modal::messageBox(
            &window_, controls::SkinGlobals::text("DIALOGS", "WEBFAILED").arg(url.toString()),
            window_.windowTitle());
    }
}

void HelpLinks::openHelp() {
    const QString path = helpPath();
    if (!QFile::exists(path) || !urlOpener()(QUrl::fromLocalFile(path))) {
        controls::Modal::messageBox(&window_,
                                    controls::SkinGlobals::text("DIALOGS", "HELPFAILED").arg(path),
                                    window_.windowTitle());
    }
}

bool HelpLinks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        openHelp();
        return true;
    }
    return false;
}

}  // namespace tx::config
