#include "config/CQuenzaDlg.h"

#include "common/UserSettingsFile.h"
#include "common/WindowMessages.h"
#include "config/BackupNotice.h"
#include "config/ButtonPage.h"
#include "config/ConfigPage.h"
#include "config/FrameControls.h"
#include "config/HelpLinks.h"
#include "config/KeyboardHook.h"
#include "config/LightingPage.h"
#include "config/LinkFooter.h"
#include "config/MacroPage.h"
#include "config/PerformancePage.h"
#include "config/ProfileActions.h"
#include "config/ReportedChange.h"
#include "config/ServiceSender.h"
#include "config/SettingsWatch.h"
#include "config/VirtualMouseOffer.h"
#include "config/controls/CBitmapBtn.h"
#include "config/controls/CBmpMenu.h"
#include "config/controls/CStaticTrans.h"
#include "config/controls/ControlMessages.h"
#include "config/controls/Modal.h"
#include "config/controls/SkinFile.h"
#include "config/controls/SkinFiles.h"
#include "config/controls/SkinGlobals.h"
#include "config/controls/SkinImage.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"
#include "xml/LanguageStrings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QTimer>

namespace tx::config {

namespace L = controls::layout;
namespace M = controls::msg;
using controls::CBitmapBtn;

namespace {

// The ids the window gives its buttons (above every id of the skin tables).
constexpr int kFirstClickId = 0x6000;

}  // namespace

CQuenzaDlg::CQuenzaDlg(Environment environment, QWidget* parent)
    : CSkinDialog(parent),
      installed_(environment),
      config_(std::make_unique<common::MouseConfig>(common::MouseSettings::userFilePath())),
      profiles_(std::make_unique<ProfileActions>(*this)),
      sender_(std::make_unique<ServiceSender>([this](bool answered) {
          if (footer_) {
              answered ? footer_->serviceAnswered() : footer_->serviceNotAnswering();
          }
      })) {
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setDraggable(true);
    startProgram_ = environment.startProgram;
    help_ = new HelpLinks(*this);

    // Window creation: folders, language file, font, pages, hook.
    // The program folder is the executable's unless the environment names
    // another one.
    const QString programFolder = controls::SkinGlobals::ProgramFolder();
    savedDirectory_ = QDir::currentPath();
    QDir::setCurrent(programFolder);
    languageFilePath_ = programFolder + QStringLiteral("Strings.xml");
    controls::SkinGlobals::setInterfaceFontFace(
        xml::GetLanguageString(languageFilePath_, QStringLiteral("MAIN"), QStringLiteral("FONT")));
    InitSkin();
    // Where the window found its files, for diagnosing an installation.
    qCDebug(lcConfig).noquote() << QStringLiteral("program folder %1, face %2x%3, font \"%4\"")
                                       .arg(programFolder)
                                       .arg(width())
                                       .arg(height())
                                       .arg(controls::SkinGlobals::InterfaceFontFace());
    hook_ = environment.keyboardHook ? environment.keyboardHook() : nullptr;
    if (hook_) {
        hook_->installHook(this);
        hook_->enableHook(false);
    }
    // The macro page's repeat count starts as its macro has it ("0" and
    // disabled without one, or without looping), once the window runs.
    auto* start = new QTimer(this);
    start->setObjectName(QStringLiteral("startTimer"));
    start->setSingleShot(true);
    QObject::connect(start, &QTimer::timeout, this, [this] {
        if (MacroPage* macro = macroPage()) {
            macro->showLoop();
        }
    });
    start->start(1);
    bindMessages();
    initDialog();
}

CQuenzaDlg::~CQuenzaDlg() {
    if (hook_) {
        hook_->enableHook(false);
        hook_->removeHook();
    }
    destroyOpenMenu();
    if (endpoint_) {
        endpoint_->close();
    }
    restoreDirectory();
}

void CQuenzaDlg::restoreDirectory() {
    if (!savedDirectory_.isEmpty()) {
        QDir::setCurrent(savedDirectory_);
        savedDirectory_.clear();
    }
}

// ---- building -------------------------------------------------------------

void CQuenzaDlg::InitSkin() {
    // The start page's face and hover look are decoded side by side; every
    // other page's pictures when the page is first shown.
    const controls::SkinFile main(QString::fromLatin1(controls::files::kMain));
    controls::SkinImage::prefetch({main.imageName(controls::files::kOver)});
    setFace(main.image(controls::files::kFace));
    startHover_ = main.image(controls::files::kOver);
    frame_ = std::make_unique<FrameControls>(*this, main, startHover_);

    pages_.push_back(std::make_unique<ButtonPage>(*this));
    pages_.push_back(std::make_unique<PerformancePage>(*this));
    pages_.push_back(std::make_unique<LightingPage>(*this));
    pages_.push_back(std::make_unique<MacroPage>(*this));
    for (auto& page : pages_) {
        page->build();
        if (page->id() == kLightingPage) {
            frame_->addPageWebLink(page->face());
        }
    }
    frame_->bindClicks(*help_);
}

void CQuenzaDlg::onClick(CBitmapBtn& button, std::function<void()> click) {
    const int id = kFirstClickId + static_cast<int>(clicks_.size());
    button.setControlId(id);
    clicks_[id] = std::move(click);
}

void CQuenzaDlg::routeToPage(uint32_t message, ConfigPage& page, int64_t controlId) {
    routes_[{message, controlId}] = &page;
}

void CQuenzaDlg::initDialog() {
    const QIcon icon(controls::SkinGlobals::ProgramFolder() +
                     QString::fromLatin1(controls::files::kAppIcon));
    setWindowIcon(icon);
    const QString userFolder = platform::Folders::user();
    QDir().mkpath(userFolder);
    macroFolder_ = userFolder + QStringLiteral("Macro/");
    QString note;
    const bool unreadable =
        common::UserSettingsFile::prepare(
            settingsPath(), controls::SkinGlobals::ProgramFolder() + QStringLiteral("Mouse.ini"),
            &note) == common::UserSettingsFile::State::Unreadable;
    if (!note.isEmpty()) {
        qCWarning(lcConfig).noquote() << note;
    }
    Reload();
    setWindowTitle(QString::fromLatin1(msg::kConfigTitle));
    currentPage_ = kStartPage;
    ShowPage(kStartPage);
    // The macro page's first macro, when there is one.
    if (MacroPage* macro = macroPage()) {
        macro->macrosChanged();
    }
    RefreshPages();
    footer_ =
        std::make_unique<LinkFooter>(*createLabel(L::main::kLinkFooter, {}), languageFilePath_);
    if (unreadable) {
        footer_->settingsUnreadable();
    }
    backup_ = std::make_unique<BackupNotice>(*this);
    offer_ = std::make_unique<VirtualMouseOffer>(*this, startProgram_);
    offer_->pageShown(currentPage_);
    offer_->linkChanged(footer_->state());
    footer_->setStateObserver([this](LinkFooter::State state) { offer_->linkChanged(state); });
    watch_ = std::make_unique<SettingsWatch>(*this);
    endpoint_ =
        std::make_unique<platform::WindowEndpoint>(QString::fromLatin1(msg::kConfigTitle), this);
    if (!endpoint_->listen()) {
        qCWarning(lcConfig) << "configuration window endpoint:" << endpoint_->error();
    }
}

void CQuenzaDlg::bindMessages() {
    auto& map = messageMap();
    map.bind(msg::kMouseChanged, [this](int64_t w, int64_t l) {
        footer_->mouseHeardFrom();
        return onMouseChanged(w, l);
    });
    map.bind(msg::kLinkServed, [this](int64_t w, int64_t) {
        footer_->served(w);
        return int64_t{0};
    });
    map.bind(msg::kMouseUnplugged, [this](int64_t, int64_t) {
        PerformancePage* performance = performancePage();
        if (!performance || !performance->takeExpectedUnplug()) {
            footer_->mouseUnplugged();
            platform::debugLine(lcConfig(), QStringLiteral("OnMouseUnplug"));
        }
        return int64_t{0};
    });
    map.bind(msg::kClickCounts, [this](int64_t, int64_t) {
        footer_->mouseHeardFrom();  // counted only while the mouse is open
        return int64_t{0};
    });
    map.bind(msg::kReloadDpiStages, [this](int64_t, int64_t) {
        config_->reloadDpiStages();
        return int64_t{0};
    });
    map.bind(msg::kConfigAction, [this](int64_t, int64_t l) { return onAction(l); });
    map.bind(msg::kShowBlankPage, [this](int64_t, int64_t) {
        currentPage_ = kBlankPage;
        ShowPage(kBlankPage);
        return int64_t{0};
    });
    map.bind(msg::kBringToFront, [this](int64_t orClose, int64_t) {
        // The tray's click closes a window in view and brings back one that
        // is minimised or hidden.
        if (orClose == msg::kOrCloseWhenShown && isVisible() && !isMinimized()) {
            end();
            return int64_t{0};
        }
        // The tray cannot raise another program's window here; we do it.
        if (isMinimized()) {
            showNormal();
        }
        show();
        raise();
        activateWindow();
        return int64_t{0};
    });
    map.bind(M::WM_COMMAND, [this](int64_t w, int64_t l) { return onCommand(w, l); });
    map.bind(M::kMenuPicked, [this](int64_t w, int64_t l) { return onMenuPicked(w, l); });
    map.bind(M::kMenuDismissed, [this](int64_t, int64_t) {
        destroyOpenMenu();
        return int64_t{0};
    });
    // Every slider report is a change the user made (a track reports a
    // click once); each goes to the page of its control.
    for (uint32_t notification :
         {M::kSliderChanged, M::kSliderMoving, M::kColourChanged, M::kEditKeyUp, M::kListRightUp,
          M::kListClicked, M::kListDelayEdit, M::kListMoveEdit, M::kMacroChosen, M::kHookKey}) {
        map.bind(notification, [this, notification](int64_t w, int64_t l) {
            return routeNotification(notification, w, l);
        });
    }
    map.bind(M::WM_SYSCOMMAND, [this](int64_t w, int64_t) {
        if (w == M::SC_MINIMIZE) {
            showMinimized();
        }
        return int64_t{0};
    });
    map.bind(platform::WM_CLOSE, [this](int64_t, int64_t) {
        end();
        return int64_t{0};
    });
    map.bind(platform::WM_QUIT, [this](int64_t, int64_t) {
        end();
        QCoreApplication::exit(0);
        return int64_t{0};
    });
}

// ---- pages ----------------------------------------------------------------

ConfigPage* CQuenzaDlg::page(int id) const {
    for (const auto& p : pages_) {
        if (p->id() == id) {
            return p.get();
        }
    }
    return nullptr;
}

ButtonPage* CQuenzaDlg::buttonPage() const {
    return static_cast<ButtonPage*>(page(kButtonPage));
}

MacroPage* CQuenzaDlg::macroPage() const {
    return static_cast<MacroPage*>(page(kMacroPage));
}

PerformancePage* CQuenzaDlg::performancePage() const {
    return static_cast<PerformancePage*>(page(kPerformancePage));
}

void CQuenzaDlg::enableHook(bool enable) {
    if (hook_) {
        hook_->enableHook(enable);
    }
}

QImage CQuenzaDlg::currentFace() const {
    if (currentPage_ == kStartPage) {
        return face();
    }
    const ConfigPage* p = page(currentPage_);
    return p ? p->face().image() : QImage();
}

void CQuenzaDlg::ShowPage(int pageId) {
    // The window takes the focus from the control about to be hidden: Qt
    // would pass it on as if Tab had been pressed, and the next control would
    // show the keyboard's mark after a click.
    if (QWidget* focused = focusWidget(); focused && focused != this) {
        setFocus(Qt::OtherFocusReason);
    }
    frame_->show(pageId);
    if (offer_) {
        offer_->pageShown(pageId);
    }
    for (const auto& p : pages_) {
        if (pageId == kBlankPage) {
            p->showBlank();
        } else {
            p->show(p->id() == pageId);
        }
    }
    update();
}

void CQuenzaDlg::goToPage(int pageId) {
    if (currentPage_ == pageId) {
        return;
    }
    if (currentPage_ == kMacroPage) {
        if (ConfigPage* macro = page(kMacroPage)) {
            macro->leave();
        }
    }
    currentPage_ = pageId;
    ShowPage(pageId);
}

void CQuenzaDlg::RefreshPages() {
    for (int id : {kPerformancePage, kLightingPage, kButtonPage, kMacroPage}) {
        if (ConfigPage* p = page(id)) {
            p->refresh();
        }
    }
}

// ---- settings and the service ---------------------------------------------

void CQuenzaDlg::Reload() {
    config_->reload();
}

void CQuenzaDlg::sendToService(uint32_t message, int64_t wParam, int64_t lParam) {
    sender_->send(message, wParam, lParam);
}

void CQuenzaDlg::follow(const common::MouseConfig::Outcome& outcome) {
    if (!outcome.saved) {
        config_->reload();
        RefreshPages();
        saveFailed(settingsPath());
        return;
    }
    if (outcome.reloaded) {
        RefreshPages();
    }
    const auto& r = outcome.request;
    if (r) {
        r->post ? void(sender_->post(r->message, r->wParam, r->lParam))
                : sender_->send(r->message, r->wParam, r->lParam);
    }
    if (footer_) {
        footer_->changeSaved(r && !r->post && ServiceSender::serviceRunning());
    }
}

void CQuenzaDlg::saveFailed(const QString& file) {
    qCWarning(lcConfig).noquote() << file << "cannot be written: the change is not saved";
    controls::Modal::messageBox(this,
                                controls::SkinGlobals::text("DIALOGS", "SAVEFAILED").arg(file),
                                QStringLiteral("Warning"));
}

void CQuenzaDlg::SaveAndSendAll() {
    follow(config_->saveAll());
}

int64_t CQuenzaDlg::onMouseChanged(int64_t kind, int64_t value) {
    // The service keeps a profile, stage or lighting change in the file
    // itself; while the user records a macro or has a dialog open, the watch
    // shows it once they are done, so nothing they type is lost.
    if ((kind == msg::kChangedProfile || kind == msg::kChangedDpiStage ||
         kind == msg::kChangedLighting) &&
        watch_->interacting()) {
        watch_->check();
        return 0;
    }
    if (!ReportedChange::receive(*config_, kind, value)) {
        return 0;
    }
    RefreshPages();
    if (ConfigPage* macro = page(kMacroPage)) {
        macro->macrosChanged();
    }
    if (kind == msg::kChangedBackup) {
        backup_->backupMade(value);
    }
    return 0;
}

int64_t CQuenzaDlg::onAction(int64_t action) {
    switch (action) {
        case msg::kActionResetProfile:
            // The rest of the record as saved now: the whole record is saved next.
            config_->reloadIfChanged();
            config_->resetProfile(settings().profile);
            update();
            RefreshPages();
            return 0;
        case msg::kActionSaveAndSendAll:
            SaveAndSendAll();
            return 0;
        case msg::kActionOpenHelp:
            help_->openHelp();
            return 0;
        case msg::kActionNothing18:
        case msg::kActionNothing20:
            return 0;
        default:
            return -1;
    }
}

// ---- menus and commands ---------------------------------------------------

void CQuenzaDlg::setOpenMenu(std::unique_ptr<controls::CBmpMenu> menu, MenuPick onPick) {
    destroyOpenMenu();
    menu_ = std::move(menu);
    onPick_ = std::move(onPick);
}

void CQuenzaDlg::destroyOpenMenu() {
    if (menu_) {
        menu_->DestroyWindow();
        menu_.reset();
    }
    onPick_ = {};
}

int64_t CQuenzaDlg::onMenuPicked(int64_t, int64_t lParam) {
    // Only a pick of the open menu, among the items it offers, is a choice.
    if (!menu_ || !menu_->offers(lParam)) {
        return 0;
    }
    const MenuPick pick = std::move(onPick_);
    destroyOpenMenu();
    if (pick) {
        pick(lParam);
    }
    return 0;
}

int64_t CQuenzaDlg::routeNotification(uint32_t message, int64_t wParam, int64_t lParam) {
    auto to = routes_.find({message, lParam});
    if (to == routes_.end()) {
        to = routes_.find({message, ConfigPage::kAnyControl});
    }
    if (to != routes_.end()) {
        to->second->notify(message, wParam, lParam);
    }
    return 0;
}

int64_t CQuenzaDlg::onCommand(int64_t wParam, int64_t lParam) {
    if (lParam == 0) {
        // A command without control: how the window manager's close arrives.
        end();
        return 0;
    }
    // Found by the id alone: a command of another process names no control
    // of this one, whatever its lParam holds.
    const auto click = clicks_.find(M::lowWord(wParam));
    if (click == clicks_.end()) {
        return 0;
    }
    const std::function<void()> run = click->second;
    destroyOpenMenu();
    run();
    return 0;
}

// ---- painting, dragging, closing ------------------------------------------

void CQuenzaDlg::paintFace(QPainter& painter) {
    const QImage f = currentFace();
    if (f.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.drawImage(rect(), f);
    }
    if (ConfigPage* p = page(currentPage_)) {
        painter.setPen(QColor(255, 225, 0));
        p->paint(painter);
    }
}

void CQuenzaDlg::onFacePressed() {
    destroyOpenMenu();
    if (ConfigPage* macro = page(kMacroPage)) {
        macro->leave();
    }
}

void CQuenzaDlg::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) ends the dialog like WM_CLOSE.
    event->accept();
    end();
}

void CQuenzaDlg::end() {
    // Dialogs still open (a sub-dialog, a message box, a file dialog) end
    // as cancelled, innermost first, so none is left on screen and none of
    // their answers writes once the window is gone.
    closing_ = true;
    const QList<QDialog*> dialogs = findChildren<QDialog*>();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        if ((*it)->isVisible()) {
            (*it)->reject();
        }
    }
    done(IDOK);
}

}  // namespace tx::config
