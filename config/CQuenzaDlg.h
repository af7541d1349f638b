#pragma once

#include "common/MouseConfig.h"
#include "common/MouseSettings.h"
#include "config/PageIds.h"
#include "config/controls/CSkinDialog.h"

#include <QImage>
#include <QString>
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

class ButtonPage;
class ConfigPage;
class HelpLinks;
class KeyboardHook;
class LinkFooter;
class LoginStartToggle;
class MacroPage;
class ProfileActions;
class ServiceSender;

// The configuration window "TX90R4 Gaming Mouse": one skinned window with a
// start page, the pages that edit the mouse and a blank page. It works on
// the user's Mouse.ini directly: every change is written at once and the
// service is told; the service tells it about changes made on the mouse.
class CQuenzaDlg : public controls::CSkinDialog {
public:
    explicit CQuenzaDlg(QWidget* parent = nullptr);
    ~CQuenzaDlg() override;

    // Page changes.
    void ShowPage(int page);
    // Goes to the page unless it is shown already (selectors, back buttons).
    void goToPage(int page);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }

    void RefreshPages();
    // Saves every value (the whole configuration was replaced: the
    // service's reset of a profile) and has the service send it all.
    void SaveAndSendAll();
    // Defaults, read, write back, validate; the saved copy follows.
    void Reload();
    // After a change of the settings model: the pages show the settings
    // again when the file had changed meanwhile, and the service is asked
    // what the change needs.
    void follow(const common::MouseConfig::Outcome& outcome);

    // The settings and every change of them (the pages edit through it).
    common::MouseConfig& config() { return *config_; }
    common::MouseSettings& settings() { return config_->record(); }
    // The settings as last loaded or saved: what the file held of them.
    const common::MouseSettings& appliedSettings() const { return config_->baseline(); }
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

    // The open image menu (at most one) and the button row it belongs to;
    // the row ends with the menu.
    void setOpenMenu(std::unique_ptr<controls::CBmpMenu> menu, int row = -1);
    controls::CBmpMenu* openMenu() const { return menu_.get(); }
    void destroyOpenMenu();
    int menuRow() const { return menuRow_; }
    bool ignoreNextUnplug() const { return ignoreNextUnplug_; }
    void setIgnoreNextUnplug(bool ignore) { ignoreNextUnplug_ = ignore; }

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
    // Switches the keyboard hook's delivery of keystrokes (0x8D2) on or off;
    // nothing without a hook.
    void enableHook(bool enable);
    const std::vector<std::unique_ptr<ConfigPage>>& pages() const { return pages_; }
    controls::CBitmapBtn* importButton() const { return import_.get(); }
    controls::CBitmapBtn* exportButton() const { return export_.get(); }
    controls::CBitmapBtn* resetButton() const { return reset_.get(); }
    controls::CBitmapBtn* minimiseButton() const { return minimise_.get(); }
    controls::CBitmapBtn* closeButton() const { return close_.get(); }
    controls::CBitmapBtn* startWebLink() const { return startWebLink_.get(); }
    controls::CBitmapBtn* pageWebLink() const { return pageWebLink_.get(); }
    LoginStartToggle* loginStart() const { return loginStart_.get(); }
    // Selectors and titles in page order: buttons, macro, lighting, performance.
    controls::CBitmapBtn* selector(int page) const;
    controls::CStaticTrans* pageTitle(int page) const;
    const QImage& startFace() const { return face(); }
    LinkFooter* linkFooter() const { return footer_.get(); }
    ProfileActions& profiles() const { return *profiles_; }
    // The face of the current page (empty on the blank page).
    QImage currentFace() const;

protected:
    void InitSkin() override;
    bool OnCommand(QWidget* control) override;
    void paintFace(QPainter& painter) override;
    void onFacePressed() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void initDialog();
    void bindMessages();
    void createFrame(const controls::SkinFile& main);
    int64_t onMouseChanged(int64_t kind, int64_t value);
    int64_t onAction(int64_t action);
    int64_t onMenuPicked(int64_t wParam, int64_t lParam);
    // Hands a control notification to the page whose control sent it.
    int64_t routeNotification(uint32_t message, int64_t wParam, int64_t lParam);
    void restoreDirectory();
    // Ends the window and every dialog still open over it.
    void end();
    void reportFirstFrame();

    std::unique_ptr<common::MouseConfig> config_;
    QString macroFolder_;
    QString languageFilePath_;
    QString savedDirectory_;
    int currentPage_ = kStartPage;
    QImage startHover_;
    bool ignoreNextUnplug_ = false;
    std::unique_ptr<controls::CBmpMenu> menu_;
    int menuRow_ = -1;
    bool firstFrameReported_ = false;
    bool closing_ = false;

    std::unique_ptr<controls::CBitmapBtn> import_, reset_, export_, minimise_, close_;
    std::unique_ptr<controls::CBitmapBtn> startWebLink_, pageWebLink_;
    std::unique_ptr<controls::CBitmapBtn> selectors_[4];
    controls::CStaticTrans* titles_[4] = {};
    std::vector<std::unique_ptr<ConfigPage>> pages_;
    std::unique_ptr<KeyboardHook> hook_;
    HelpLinks* help_ = nullptr;  // a child of the window
    std::unique_ptr<LinkFooter> footer_;
    std::unique_ptr<LoginStartToggle> loginStart_;
    std::unique_ptr<ProfileActions> profiles_;
    std::unique_ptr<ServiceSender> sender_;
    std::unique_ptr<platform::WindowEndpoint> endpoint_;
};

}  // namespace tx::config
