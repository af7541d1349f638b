#pragma once

#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "config/PageIds.h"
#include "config/WindowEnvironment.h"
#include "config/controls/CSkinDialog.h"

#include <QImage>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tx::platform {
class WindowEndpoint;
}
namespace tx::controls {
class CBitmapBtn;
class CBmpMenu;
class CStaticTrans;
class SkinFile;
}  // namespace tx::controls

namespace tx::config {

class BackupNotice;
class ButtonPage;
class ConfigPage;
class FrameControls;
class HelpLinks;
class KeyboardHook;
class LinkFooter;
class MacroPage;
class PerformancePage;
class ProfileActions;
class ServiceSender;
class SettingsWatch;
class VirtualMouseOffer;

// The configuration window "TX90R4 Gaming Mouse": one skinned window with a
// start page, the pages that edit the mouse and a blank page. It is the
// frame: it builds the pages, shows one at a time, and hands each click and
// control notification to what registered for it. The pages change the
// settings through the settings model (every change is written at once and
// the service is told); the service tells it about changes on the mouse.
class CQuenzaDlg : public controls::CSkinDialog {
public:
    // What the window reaches outside itself (the real things by default).
    using Environment = WindowEnvironment;

    explicit CQuenzaDlg(Environment environment = {}, QWidget* parent = nullptr);
    ~CQuenzaDlg() override;

    // Page changes.
    void ShowPage(int page);
    // Goes to the page unless it is shown already (selectors, back buttons).
    void goToPage(int page);
    int currentPage() const { return currentPage_; }

    void RefreshPages();
    // Saves every value (the whole configuration was replaced: the
    // service's reset of a profile) and has the service send it all.
    void SaveAndSendAll();
    // Defaults, read, write back, validate; the saved copy follows.
    void Reload();
    // After a change of the settings model: the pages show the settings
    // again when the file had changed meanwhile, and the service is asked
    // what the change needs. A change that could not be saved is neither
    // shown nor sent: the window says so and shows the file again.
    void follow(const common::MouseConfig::Outcome& outcome);
    // Tells the user that file could not be written (a full disk, a
    // read-only folder), so the change is not made.
    void saveFailed(const QString& file);

    // The settings and every change of them (the pages edit through it).
    common::MouseConfig& config() { return *config_; }
    common::MouseSettings& settings() { return config_->record(); }
    const QString& settingsPath() const { return config_->path(); }
    const QString& macroFolder() const { return macroFolder_; }
    const QString& LanguageFilePath() const { return languageFilePath_; }
    // Sends a message to the service window when it exists, without making
    // the window wait for the answer (see ServiceSender).
    void sendToService(uint32_t message, int64_t wParam = 0, int64_t lParam = 0);
    ServiceSender& serviceSender() const { return *sender_; }
    // The window is ending (closed by the service, the tray or the window
    // manager): the answer of a dialog that was open then changes nothing.
    bool closing() const { return closing_; }

    // The open image menu (at most one: any click, page change or press on
    // the face closes it) and what a pick among its items does; a menu
    // whose owner handles its picks itself has none.
    using MenuPick = std::function<void(int64_t lParam)>;
    void setOpenMenu(std::unique_ptr<controls::CBmpMenu> menu, MenuPick onPick = {});
    controls::CBmpMenu* openMenu() const { return menu_.get(); }
    void destroyOpenMenu();

    // What a click of one of the window's buttons does, registered when the
    // button is made: the button gets an id of the window's own, and its
    // WM_COMMAND is looked up by that id (the control it names is never
    // trusted: a message from another process can carry anything).
    void onClick(controls::CBitmapBtn& button, std::function<void()> click);
    // The page receives the notification: from the control with that id
    // (the message's lParam), or, with ConfigPage::kAnyControl, every one.
    void routeToPage(uint32_t message, ConfigPage& page, int64_t controlId);

    // For the pages: controls cut from the skin images.
    void createSkinButton(controls::CBitmapBtn& button, const controls::layout::Control& control,
                          const QString& caption, const controls::SkinPicture& normal,
                          const controls::SkinPicture& hover, const controls::SkinPicture& pressed,
                          const controls::SkinPicture& disabled, int id = 0) {
        createButton(button, control, caption, normal, hover, pressed, disabled, id);
    }
    controls::CStaticTrans* createSkinLabel(const controls::layout::Control& control,
                                            const QString& caption) {
        return createLabel(control, caption);
    }

    ConfigPage* page(int id) const;
    ButtonPage* buttonPage() const;
    MacroPage* macroPage() const;
    PerformancePage* performancePage() const;
    // Switches the keyboard hook's delivery of keystrokes (0x8D2) on or off;
    // nothing without a hook.
    void enableHook(bool enable);
    LinkFooter* linkFooter() const { return footer_.get(); }
    BackupNotice* backupNotice() const { return backup_.get(); }
    VirtualMouseOffer* virtualMouseOffer() const { return offer_.get(); }
    ProfileActions& profiles() const { return *profiles_; }
    SettingsWatch& settingsWatch() const { return *watch_; }
    // The face of the current page (empty on the blank page).
    QImage currentFace() const;

protected:
    void InitSkin() override;
    void paintFace(QPainter& painter) override;
    void onFacePressed() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initDialog();
    void bindMessages();
    int64_t onCommand(int64_t wParam, int64_t lParam);
    int64_t onMouseChanged(int64_t kind, int64_t value);
    int64_t onAction(int64_t action);
    int64_t onMenuPicked(int64_t wParam, int64_t lParam);
    // Hands a control notification to the page that asked for it.
    int64_t routeNotification(uint32_t message, int64_t wParam, int64_t lParam);
    void restoreDirectory();
    // Ends the window and every dialog still open over it.
    void end();

    InstalledEnvironment installed_;  // first made, last gone
    std::unique_ptr<common::MouseConfig> config_;
    QString macroFolder_;
    QString languageFilePath_;
    QString savedDirectory_;
    int currentPage_ = kStartPage;
    QImage startHover_;
    std::unique_ptr<controls::CBmpMenu> menu_;
    MenuPick onPick_;
    // Clicks by the ids the window gave its buttons; notifications by
    // (message, control id or ConfigPage::kAnyControl).
    std::map<int, std::function<void()>> clicks_;
    std::map<std::pair<uint32_t, int64_t>, ConfigPage*> routes_;
    bool closing_ = false;

    std::unique_ptr<FrameControls> frame_;
    std::vector<std::unique_ptr<ConfigPage>> pages_;
    std::unique_ptr<KeyboardHook> hook_;
    HelpLinks* help_ = nullptr;  // a child of the window
    std::unique_ptr<LinkFooter> footer_;
    std::unique_ptr<BackupNotice> backup_;
    std::unique_ptr<VirtualMouseOffer> offer_;
    ServiceStarter::Launch startProgram_;
    std::unique_ptr<ProfileActions> profiles_;
    std::unique_ptr<ServiceSender> sender_;
    std::unique_ptr<SettingsWatch> watch_;
    std::unique_ptr<platform::WindowEndpoint> endpoint_;
};

}  // namespace tx::config
