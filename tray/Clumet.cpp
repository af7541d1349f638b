#include "tray/Clumet.h"

#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/StandardMessages.h"
#include "platform/WindowLink.h"
#include "tray/ProgramIcon.h"
#include "tray/TrayHost.h"
#include "tray/TrayMessages.h"
#include "xml/LanguageStrings.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QSignalBlocker>
#include <QSystemTrayIcon>

namespace tx::tray {

namespace {

using platform::WindowLink;

const QString kConfigTitle = QString::fromLatin1(msg::kConfigTitle);
const QString kConfigProgram = QStringLiteral("TX90R4");
const QString kToolTip = QStringLiteral("TX90R4");

}  // namespace

Clumet::Clumet(QString programFolder, std::vector<std::chrono::milliseconds> iconRetryDelays,
               QObject* parent)
    : QObject(parent),
      MessageReceiver(this),
      programFolder_(std::move(programFolder)),
      languageFile_(programFolder_ + QStringLiteral("Strings.xml")),
      endpoint_(QString::fromLatin1(msg::kTrayTitle), this),
      iconRetry_(std::move(iconRetryDelays), [this] { return addIcon(); }) {
    buildMenu();
    bindMessages();
    iconRetry_.onGiveUp(
        [] {
            qCInfo(lcTray).noquote()
                << "no notification area appeared (no StatusNotifier host on the session bus, no "
                   "system tray); the icon is not shown. GNOME shows tray icons only with the "
                   "AppIndicator extension (package gnome-shell-extension-appindicator)";
        });
}

Clumet::~Clumet() {
    removeIcon();
}

bool Clumet::create() {
    if (!endpoint_.listen()) {
        qCWarning(lcTray).noquote() << endpoint_.error();
        return false;
    }
    refreshMenuTexts();
    iconRetry_.start();
    return true;
}

void Clumet::bindMessages() {
    messageMap().bind(kIconCallback, [this](int64_t, int64_t mouseMessage) {
        onIconCallback(mouseMessage);
        return 0;
    });
    messageMap().bind(WM_COMMAND, [this](int64_t command, int64_t) {
        // The low word carries the command id, as from a menu.
        switch (command & 0xFFFF) {
            case kCommandOpenConfig:
                openConfig();
                break;
            case kCommandCloseTray:
                destroyWindow();
                break;
            default:
                break;
        }
        return 0;
    });
    messageMap().bind(platform::WM_CLOSE, [this](int64_t, int64_t) {
        destroyWindow();
        return 0;
    });
}

void Clumet::buildMenu() {
    menu_ = std::make_unique<QMenu>();
    configAction_ = menu_->addAction(QString());
    menu_->addSeparator();
    addOptionItems();
    menu_->addSeparator();
    closeAction_ = menu_->addAction(QString());
    menu_->setDefaultAction(configAction_);
    // Posted, so the menu has closed before the command runs (6006 ends us).
    connect(configAction_, &QAction::triggered, this,
            [this] { platform::postMessage(this, WM_COMMAND, kCommandOpenConfig); });
    connect(closeAction_, &QAction::triggered, this,
            [this] { platform::postMessage(this, WM_COMMAND, kCommandCloseTray); });
    // The texts are read anew whenever the menu is about to be shown, by
    // Qt itself or by the panel through the bus.
    connect(menu_.get(), &QMenu::aboutToShow, this, &Clumet::refreshMenuTexts);
}

// The desktop switches of Mouse.ini as two check items and the choice of
// the profile for programs linked to none. The service is told of a change of
// following or of that profile, so it returns to the user's own profile at
// once; the notices it reads when it next needs them.
void Clumet::addOptionItems() {
    followAction_ = menu_->addAction(QString());
    noticesAction_ = menu_->addAction(QString());
    for (QAction* a : {followAction_, noticesAction_}) {
        a->setCheckable(true);
    }
    connect(followAction_, &QAction::toggled, this, [](bool on) {
        common::DesktopOptions::writeFollowPrograms(common::MouseSettings::userFilePath(), on);
        WindowLink::post(msg::kServiceTitle, msg::kFollowOptionsChanged);
    });
    connect(noticesAction_, &QAction::toggled, this, [](bool on) {
        common::DesktopOptions::writeChangeNotices(common::MouseSettings::userFilePath(), on);
    });
    unlinkedMenu_ = menu_->addMenu(QString());
    auto* group = new QActionGroup(unlinkedMenu_);
    for (int p = -1; p < common::MouseSettings::kProfiles; ++p) {
        QAction* a = unlinkedMenu_->addAction(QString());
        a->setCheckable(true);
        a->setData(p);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [p] {
            common::DesktopOptions::writeUnlinkedProfile(common::MouseSettings::userFilePath(), p);
            WindowLink::post(msg::kServiceTitle, msg::kFollowOptionsChanged);
        });
    }
}

void Clumet::refreshMenuTexts() {
    const auto text = [this](const char* key) {
        return xml::GetLanguageString(languageFile_, QStringLiteral("TRAY"),
                                      QString::fromLatin1(key));
    };
    configAction_->setText(text("CONFIG"));
    followAction_->setText(text("FOLLOW"));
    noticesAction_->setText(text("NOTICES"));
    closeAction_->setText(text("CLOSE"));
    unlinkedMenu_->setTitle(text("UNLINKED"));
    // Checked as the file says now (the command line may have changed it).
    const auto options = common::DesktopOptions::read(common::MouseSettings::userFilePath());
    for (auto [action, on] : {std::pair{followAction_, options.followPrograms},
                              std::pair{noticesAction_, options.changeNotices}}) {
        const QSignalBlocker quiet(action);
        action->setChecked(on);
    }
    for (QAction* a : unlinkedMenu_->actions()) {
        const int p = a->data().toInt();
        a->setText(p < 0 ? text("BYHAND") : text("PROFILE").arg(p + 1));
        const QSignalBlocker quiet(a);
        a->setChecked(p == options.unlinkedProfile);
    }
}

void Clumet::onIconCallback(int64_t mouseMessage) {
    switch (mouseMessage) {
        case WM_LBUTTONDOWN:
            toggleConfig();
            break;
        case WM_LBUTTONDBLCLK:
            openConfig();
            break;
        case WM_RBUTTONDOWN:
            menu_->popup(QCursor::pos());
            break;
        default:
            break;
    }
}

void Clumet::toggleConfig() {
    // The window closes when in view, else comes back (it knows which it
    // is). Posting fails exactly when the window does not exist.
    if (!WindowLink::post(kConfigTitle, msg::kBringToFront, msg::kOrCloseWhenShown)) {
        openConfig();
    }
}

void Clumet::openConfig() {
    if (WindowLink::post(kConfigTitle, msg::kBringToFront)) {
        return;
    }
    platform::Launcher::start(programFolder_ + kConfigProgram);  // a failure changes nothing
}

bool Clumet::addIcon() {
    if (icon_) {
        return true;
    }
    if (!TrayHost::present() || !QSystemTrayIcon::isSystemTrayAvailable()) {
        platform::debugLine(lcTray(), QStringLiteral("no notification area yet"));
        return false;
    }
    icon_ = std::make_unique<QSystemTrayIcon>(programIcon());
    icon_->setToolTip(kToolTip);
    icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // The right button needs nothing here: the icon (or the panel)
                // shows the attached menu itself.
                if (reason == QSystemTrayIcon::Trigger) {
                    platform::postMessage(this, kIconCallback, kIconId, WM_LBUTTONDOWN);
                } else if (reason == QSystemTrayIcon::DoubleClick) {
                    platform::postMessage(this, kIconCallback, kIconId, WM_LBUTTONDBLCLK);
                }
            });
    icon_->show();
    return true;
}

void Clumet::removeIcon() {
    if (icon_) {
        icon_->hide();
        icon_.reset();
    }
}

void Clumet::destroyWindow() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    iconRetry_.stop();
    removeIcon();
    menu_->hide();
    endpoint_.close();
    emit windowDestroyed();
}

}  // namespace tx::tray
