/*
 * Opens the help page and the maker's web address through an opener and reports a failure in a
 * message box over the window. By default the opener is xdg-open, run as its own process that is
 * not waited for. A test opener set through setUrlOpener replaces xdg-open for every HelpLinks.
 * The object is a child of the window and filters its events, so F1 opens the help page.
 */
#include "config/HelpLinks.h"

#include "config/controls/Modal.h"
#include "config/controls/SkinGlobals.h"

#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <utility>

#ifndef TX90R4_MAKER_WEB_ADDRESS
#define TX90R4_MAKER_WEB_ADDRESS "tx90r4.example.org"
#endif

namespace tx::config {

namespace {

// The desktop's opener, xdg-open, as its own process: false when it cannot
// be started. It ends with an error when nothing opens the address (a
// desktop without a browser): failed() is called then. It is not waited
// for, and outlives the window: a browser it runs in its place stays open.
bool desktopOpens(const QUrl& url, std::function<void()> failed) {
    // The process has no parent, so it outlives the window and deletes itself once it finishes.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         if (code != 0 || status != QProcess::NormalExit) {
                             failed();
                         }
                         process->deleteLater();
                     });
    process->start();
    // If the process has not started within two seconds, that counts as failure. The process is
    // deleted at once and its finished handler never runs.
    if (!process->waitForStarted(2000)) {
        delete process;
        return false;
    }
    return true;
}

// Tests' stand-in; empty: the desktop's opener.
HelpLinks::UrlOpener& urlOpener() {
    static HelpLinks::UrlOpener opener;
    return opener;
}

}  // namespace

void HelpLinks::open(const QUrl& url, const QString& failure) {
    // The failure may be reported later, when xdg-open exits. The window is therefore held through
    // QPointer, and the message is skipped if the window has gone.
    QPointer<QWidget> window(&window_);
    const auto say = [window, failure] {
        if (window) {
            controls::Modal::messageBox(window, failure, window->windowTitle());
        }
    };
    // A set opener decides alone, and its false result is reported at once. With xdg-open, a
    // failed start is reported here, and a later error is reported through say from the finished
    // handler.
    if (urlOpener() ? !urlOpener()(url) : !desktopOpens(url, say)) {
        say();
    }
}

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
    // fromUserInput turns an address without a scheme into a URL with a host. When parsing yields
    // no host, the address itself is shown.
    return url.host().isEmpty() ? makerWebAddress() : url.host();
}

QString HelpLinks::helpPath() {
    return controls::SkinGlobals::ProgramFolder() + QStringLiteral("help/TX90R4.html");
}

void HelpLinks::openWebAddress() {
    const QUrl url = QUrl::fromUserInput(makerWebAddress());
    open(url, controls::SkinGlobals::text("DIALOGS", "WEBFAILED").arg(url.toString()));
}

void HelpLinks::openHelp() {
    const QString path = helpPath();
    const QString failure = controls::SkinGlobals::text("DIALOGS", "HELPFAILED").arg(path);
    // A missing help file is reported directly instead of handing its path to the opener.
    if (!QFile::exists(path)) {
        controls::Modal::messageBox(&window_, failure, window_.windowTitle());
        return;
    }
    open(QUrl::fromLocalFile(path), failure);
}

bool HelpLinks::eventFilter(QObject* watched, QEvent* event) {
    // Only F1 pressed on the window itself is taken and consumed; all other events pass through.
    if (watched == &window_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        event->accept();
        openHelp();
        return true;
    }
    return false;
}

}  // namespace tx::config
