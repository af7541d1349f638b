#include "config/CQuenzaDlg.h"

#include "common/UserSettingsFile.h"
#include "common/WindowMessages.h"
#include "config/ButtonPage.h"
#include "config/ConfigPage.h"
#include "config/HelpLinks.h"
#include "config/KeyboardHook.h"
#include "config/LightingPage.h"
#include "config/LinkFooter.h"
#include "config/LoginStartToggle.h"
#include "config/MacroPage.h"
#include "config/PerformancePage.h"
#include "config/ProfileActions.h"
#include "config/ReportedChange.h"
#include "config/ServiceSender.h"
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
#include <cstdio>
#include <cstring>

namespace tx::config {

namespace L = controls::layout;
namespace M = controls::msg;
using controls::CBitmapBtn;

namespace {

constexpr int kFirstPage = kButtonPage;
int slot(int page) {
    return page - kFirstPage;
}  // buttons, macro, lighting, performance
bool isEditPage(int page) {
    return page >= kButtonPage && page <= kPerformancePage;
}

}  // namespace

CQuenzaDlg::CQuenzaDlg(QWidget* parent)
    : CSkinDialog(parent),
      config_(std::make_unique<common::MouseConfig>(common::MouseSettings::userFilePath())),
      profiles_(std::make_unique<ProfileActions>(*this)),
      sender_(std::make_unique<ServiceSender>([this](bool answered) {
          if (footer_) {
              answered ? footer_->serviceAnswered() : footer_->serviceNotAnswering();
          }
      })) {
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setDraggable(true);
    help_ = new HelpLinks(*this);

    // Window creation: folders, language file, font, pages, hook.
    // The program folder is the executable's (SkinGlobals' default) unless a
    // tool or test named another one first.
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
    hook_ = KeyboardHook::create();
    if (hook_) {
        hook_->installHook(this);
        hook_->enableHook(false);
    }
    QTimer::singleShot(1, this, [this] {
        // The macro page's repeat count starts as its macro has it ("0" and
        // disabled without one, or without looping).
        if (MacroPage* macro = macroPage()) {
            macro->showLoop();
        }
    });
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
    createFrame(main);

    pages_.push_back(std::make_unique<ButtonPage>(*this));
    pages_.push_back(std::make_unique<PerformancePage>(*this));
    pages_.push_back(std::make_unique<LightingPage>(*this));
    pages_.push_back(std::make_unique<MacroPage>(*this));
    for (auto& page : pages_) {
        page->build();
        if (page->id() == kLightingPage) {
            // The web link of the edit pages is cut from the lighting face.
            const controls::SkinPicture& f = page->face();
            pageWebLink_ = std::make_unique<CBitmapBtn>();
            createButton(*pageWebLink_, L::main::kPageWebLink, {}, f, f, f, f);
            pageWebLink_->SetText(HelpLinks::makerHost(), 0, 1);
            pageWebLink_->SetFontSize(11);
        }
    }
}

void CQuenzaDlg::createFrame(const controls::SkinFile& main) {
    const QImage& f = face();
    const QImage& o = startHover_;
    auto make = [&](const L::Control& c, const QImage& hover, const QImage& pressed) {
        auto button = std::make_unique<CBitmapBtn>();
        createButton(*button, c, main.caption(c.key), f, hover, pressed, f);
        return button;
    };
    import_ = make(L::main::kImport, f, f);
    reset_ = make(L::main::kReset, f, f);
    export_ = make(L::main::kExport, f, f);
    minimise_ = make(L::main::kMinimise, o, o);
    close_ = make(L::main::kClose, o, o);
    startWebLink_ = make(L::main::kStartWebLink, f, f);
    loginStart_ =
        std::make_unique<LoginStartToggle>(*this, f, main.caption(L::main::kStartAtLogin.key));
    const L::Control selectors[] = {L::main::kSelectButtons, L::main::kSelectMacro,
                                    L::main::kSelectLighting, L::main::kSelectPerformance};
    for (int i = 0; i < 4; ++i) {
        selectors_[i] = make(selectors[i], f, f);
        titles_[i] =
            createLabel(L::main::kTitles[static_cast<size_t>(i)], selectors_[i]->GetText());
    }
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
    menu_.reset();
    menuRow_ = -1;
    ignoreNextUnplug_ = false;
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
        if (ignoreNextUnplug_) {
            ignoreNextUnplug_ = false;
        } else {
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
    map.bind(M::kMenuPicked, [this](int64_t w, int64_t l) { return onMenuPicked(w, l); });
    map.bind(M::kMenuDismissed, [this](int64_t, int64_t) {
        destroyOpenMenu();
        return int64_t{0};
    });
    // Every slider report is a change the user made (a track reports a
    // click once).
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

void CQuenzaDlg::enableHook(bool enable) {
    if (hook_) {
        hook_->enableHook(enable);
    }
}

CBitmapBtn* CQuenzaDlg::selector(int page) const {
    return isEditPage(page) ? selectors_[slot(page)].get() : nullptr;
}

controls::CStaticTrans* CQuenzaDlg::pageTitle(int page) const {
    return isEditPage(page) ? titles_[slot(page)] : nullptr;
}

QImage CQuenzaDlg::currentFace() const {
    if (currentPage_ == kStartPage) {
        return face();
    }
    const ConfigPage* p = page(currentPage_);
    return p ? p->face().image() : QImage();
}

void CQuenzaDlg::ShowPage(int pageId) {
    import_->setEnabled(true);
    export_->setEnabled(true);
    reset_->setEnabled(true);
    reset_->show();
    const bool start = pageId == kStartPage, blank = pageId == kBlankPage;

    for (int i = 0; i < 4; ++i) {
        CBitmapBtn& s = *selectors_[i];
        if (start || blank) {
            s.SetCheck(false);
        } else if (slot(pageId) == i) {
            s.SetCheck(true);
        }
        s.setVisible(start);
        if (!blank) {
            titles_[i]->setVisible(!start && slot(pageId) == i);
        }
    }
    if (!blank) {
        const bool startLink = start || pageId == kButtonPage;
        startWebLink_->setVisible(startLink);
        pageWebLink_->setVisible(!startLink);
        loginStart_->setVisible(start);
    }
    for (const auto& p : pages_) {
        if (blank) {
            p->showBlank();
        } else {
            p->show(p->id() == pageId);
        }
    }
    if (pageId == kMacroPage) {
        import_->setEnabled(false);
        export_->setEnabled(false);
        reset_->setEnabled(false);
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
    if (outcome.reloaded) {
        RefreshPages();
    }
    if (const auto& r = outcome.request) {
        r->post ? void(sender_->post(r->message, r->wParam, r->lParam))
                : sender_->send(r->message, r->wParam, r->lParam);
    }
}

void CQuenzaDlg::SaveAndSendAll() {
    follow(config_->saveAll());
}

int64_t CQuenzaDlg::onMouseChanged(int64_t kind, int64_t value) {
    if (!ReportedChange::receive(*config_, kind, value)) {
        return 0;
    }
    RefreshPages();
    if (ConfigPage* macro = page(kMacroPage)) {
        macro->macrosChanged();
    }
    return 0;
}

int64_t CQuenzaDlg::onAction(int64_t action) {
    switch (action) {
        case msg::kActionResetProfile:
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

void CQuenzaDlg::setOpenMenu(std::unique_ptr<controls::CBmpMenu> menu, int row) {
    destroyOpenMenu();
    menu_ = std::move(menu);
    menuRow_ = row;
}

void CQuenzaDlg::destroyOpenMenu() {
    if (menu_) {
        menu_->DestroyWindow();
        menu_.reset();
    }
    menuRow_ = -1;
}

int64_t CQuenzaDlg::onMenuPicked(int64_t, int64_t lParam) {
    // Only a pick of the open menu, among the items it offers, is a choice.
    if (!menu_ || !menu_->offers(lParam)) {
        return 0;
    }
    const int row = menuRow_;
    destroyOpenMenu();
    menuRow_ = row;  // for the page's handling of this pick only
    if (ConfigPage* p = page(currentPage_)) {
        p->menuPicked(lParam);
    }
    menuRow_ = -1;
    return 0;
}

int64_t CQuenzaDlg::routeNotification(uint32_t message, int64_t wParam, int64_t lParam) {
    for (const auto& p : pages_) {
        if (p->notify(message, wParam, lParam)) {
            break;
        }
    }
    return 0;
}

bool CQuenzaDlg::OnCommand(QWidget* control) {
    if (!control) {
        // A command without control: how the window manager's close arrives.
        end();
        return true;
    }
    destroyOpenMenu();
    if (control == import_.get()) {
        profiles_->ImportProfile();
        return true;
    }
    if (control == export_.get()) {
        profiles_->ExportProfile();
        return true;
    }
    if (control == reset_.get()) {
        profiles_->ResetAllProfiles();
        return true;
    }
    if (control == minimise_.get()) {
        platform::sendMessage(this, M::WM_SYSCOMMAND, M::SC_MINIMIZE, 0);
        return true;
    }
    if (control == close_.get()) {
        done(IDCANCEL);
        return true;
    }
    if (loginStart_->command(control)) {
        return true;
    }
    if (control == startWebLink_.get()) {
        help_->openHelp();  // the start page's "Support": the shipped help page
        return true;
    }
    if (control == pageWebLink_.get()) {
        help_->openWebAddress();
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (control == selectors_[i].get()) {
            const int target = kFirstPage + i;
            goToPage(target);
            if (target == kPerformancePage) {
                RefreshPages();
            }
            return true;
        }
    }
    for (const auto& p : pages_) {
        if (p->command(control)) {
            return true;
        }
    }
    return false;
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
    reportFirstFrame();
}

void CQuenzaDlg::reportFirstFrame() {
    // For the start-up benchmark: one line once the first frame (with the
    // controls painted over the face) is out.
    static const bool wanted = qEnvironmentVariableIsSet("TX90R4_REPORT_FIRST_FRAME");
    if (!wanted || firstFrameReported_) {
        return;
    }
    firstFrameReported_ = true;
    QMetaObject::invokeMethod(
        this,
        [] {
            std::fputs("first-frame\n", stdout);
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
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
