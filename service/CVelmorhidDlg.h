#pragma once

#include "common/MouseSettings.h"
#include "platform/MessageReceiver.h"
#include "service/link/DeviceChannel.h"
#include "service/link/DeviceList.h"
#include "service/protocol/ConfigTransfer.h"
#include "service/protocol/Encipher.h"
#include "service/protocol/MacroTransfer.h"
#include "service/protocol/ReportProtocol.h"
#include "service/sync/SettingsSync.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

namespace tx::platform {
class DeadlineClock;
class WindowEndpoint;
}  // namespace tx::platform

namespace tx::service {

class FocusWatcher;
class ChangeNotices;
class HidLink;
class HostActions;
class Notifier;
class ProfileFollower;

// The service's hidden main window: start-up, the messages of the other
// programs and of the HID link, the input reports, and shutdown.
class CVelmorhidDlg : public QObject, public platform::MessageReceiver {
public:
    struct Environment {
        HidLink* link = nullptr;                   // not owned; closed by the window's end
        HostActions* host = nullptr;               // not owned
        FocusWatcher* focus = nullptr;             // not owned; null: focus not followed
        Notifier* notifier = nullptr;              // not owned; null: no notices
        platform::DeadlineClock* clock = nullptr;  // nullptr: the real clock
        QString programFolder;                     // with trailing '/'; empty: this executable's
        QString configHome;                        // empty: the user's config home
        // Starts the tray companion; empty: lumet from the program folder.
        std::function<void()> startTray;
        // The "NEWMACRO" language text; empty: looked up in Strings.xml.
        std::function<QString()> newMacroBase;
        // Listen as the top-level window "TX90R4calvane".
        bool listen = true;
        // Posts a message to the companion window of that title; empty:
        // platform::WindowLink::post (tests watch the order across windows).
        std::function<void(const char* title, uint32_t message)> postToCompanion;
    };

    static constexpr int kEndMarkerTimer = 10001;
    static constexpr int kEndMarkerDelayMs = 15000;
    static constexpr auto kCloseWait = std::chrono::milliseconds(1000);
    static constexpr auto kArrivalWait = std::chrono::milliseconds(5000);

    explicit CVelmorhidDlg(Environment environment);
    ~CVelmorhidDlg() override;

    // The start-up sequence; 0, or -1 when the window cannot be created (its
    // title is taken).
    int create();
    // The end of the window: the configuration window and then the tray
    // asked to close, then a 1 s pause. Runs once.
    void destroy();

    // The link's input-report callback (on the link's thread).
    void onInputReport(int reportId, const uint8_t* data, int length);

    bool deviceOpen() const { return deviceOpen_ != 0; }
    const common::MouseSettings& settings() const { return settings_; }
    const QString& settingsPath() const { return settingsPath_; }
    const DeviceList& devices() const { return devices_; }
    // The current profile as the input-report thread sees it.
    int currentProfile() const { return profile_; }
    bool endMarkerTimerActive() const { return endMarkerTimer_.isActive(); }
    // The end-marker timer's period and whether it fires once.
    std::chrono::milliseconds endMarkerTimerPeriod() const {
        return endMarkerTimer_.intervalAsDuration();
    }
    bool endMarkerTimerSingleShot() const { return endMarkerTimer_.isSingleShot(); }
    // Switches profiles with the focused program.
    ProfileFollower& follower() const { return *follower_; }

private:
    void bindMessages();
    void prepareSettingsFile();
    bool openLink();
    void reloadSettings();
    // The whole record and its macros into the mouse; when every report
    // arrived, the markers of exactly what was sent are cleared.
    void uploadAll();
    // The mouse has just opened: the file's pending changes go to it, or,
    // with none, its configuration is read back into the file.
    void bringInStep();
    void startTray();
    void closeCompanions();
    void postToCompanion(const char* title, uint32_t message);
    void notifyUnplug();
    void writeDevice(int open);
    // What the link serves now (msg::kServes*), and telling the
    // configuration window when it changed (or always).
    int64_t served() const;
    void tellServed(bool always);
    void pause(std::chrono::milliseconds duration);
    // Runs op inside the write bracket when the mouse is open (or always).
    void bracketed(const std::function<void()>& op, bool evenWhenClosed = false);
    // Handlers of the table's common pattern: reload, then op in a bracket.
    // items: what the request leaves the mouse holding (sync base items).
    void bindRequest(uint32_t message, std::function<void(int64_t, int64_t)> op,
                     std::function<QStringList(int64_t, int64_t)> items = nullptr);
    // After a request's writes: the mouse holds these items of the file.
    void recordSent(const QStringList& items);

    int64_t onDeviceState(int64_t wParam, int64_t lParam);
    int64_t onWriteButton(int64_t profile, int64_t button);
    int64_t onCountClick(int64_t wParam);
    int64_t onTrayEnabled();
    int64_t onMouseData(int64_t wParam);
    int64_t onTimer(int64_t id);
    void stepProfile(int delta);
    void startFollowingFocus();
    // A profile made current by the service itself, as a profile pick does:
    // the file, the mouse, then the window told.
    void switchProfile(int profile, const QString& program);
    // Notices of changes made on the mouse, shown on the window's thread.
    void noticeProfile(int profile);
    void noticeDpiStage(int stage);

    Environment env_;
    platform::DeadlineClock& clock_;
    QString settingsPath_;

    common::MouseSettings settings_{};
    common::MouseSettings working_{};  // reload works here, then replaces settings_
    QString pendingStamp_;             // the settings file's, read with settings_
    bool settingsReadable_ = true;     // as of the last reload
    bool unreadableLogged_ = false;
    int deviceOpen_ = 0;
    int openCollections_ = 0;  // announced opened and not yet closed
    int64_t lastServed_ = -1;  // as last told to the configuration window
    std::atomic<int> profile_{0};
    // Counts the service's own profile switches, so that a profile reported
    // by the mouse before one of them is not stored after it.
    std::atomic<int> profileSwitches_{0};

    DeviceList devices_;
    DeviceChannel channel_;
    Encipher encipher_;
    ReportProtocol protocol_;
    MacroTransfer macros_;
    ConfigTransfer transfer_;
    SettingsSync sync_;

    QTimer endMarkerTimer_;
    std::unique_ptr<ProfileFollower> follower_;
    std::unique_ptr<ChangeNotices> notices_;
    std::unique_ptr<platform::WindowEndpoint> endpoint_;
    bool destroyed_ = false;
};

}  // namespace tx::service
