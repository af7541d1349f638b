/*
 * Runs the service's hidden window, which keeps the user's settings file and the mouse in step.
 * The constructor builds a chain over one link: the device channel, cipher and report protocol,
 * then the macro, configuration and sync layers, each taking the previous ones. create() must run
 * once before messages are handled. Messages from the other programs reload the file and write
 * through bracketed(), then recordSent() marks what the mouse now holds. Input reports arrive on
 * the link's thread; they touch only the atomics profile_ and profileSwitches_ there and queue all
 * other work onto the window's thread.
 */
#include "service/CVelmorhidDlg.h"

#include "common/ButtonFunction.h"
#include "common/PendingChanges.h"
#include "common/ProfileFile.h"
#include "common/ProfileStore.h"
#include "common/SettingsBackups.h"
#include "common/UserSettingsFile.h"
#include "common/WindowMessages.h"
#include "platform/DeadlineClock.h"
#include "platform/Folders.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/StandardMessages.h"
#include "platform/WindowEndpoint.h"
#include "platform/WindowLink.h"
#include "service/ChangeNotices.h"
#include "service/ProfileFollower.h"
#include "service/ServiceLog.h"
#include "service/host/FocusWatcher.h"
#include "service/host/HostActions.h"
#include "service/link/HidLink.h"
#include "xml/LanguageStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tx::service {

namespace {

namespace msg = tx::msg;

constexpr int kProfiles = common::MouseSettings::kProfiles;
constexpr int kStages = common::MouseSettings::kDpiStages;
constexpr int kMessageButtons = 9;  // 0x513 addresses buttons 0-8

// Fills each unset field with its default so that later code never checks for null or empty. The
// macro-name lookup captures the Strings.xml path as it stands after the program folder is
// settled.
CVelmorhidDlg::Environment normalised(CVelmorhidDlg::Environment env) {
    if (!env.clock) {
        env.clock = &platform::DeadlineClock::steady();
    }
    if (env.programFolder.isEmpty()) {
        env.programFolder = platform::Folders::program();
    }
    if (env.configHome.isEmpty()) {
        env.configHome = platform::Folders::configHome();
    }
    if (!env.newMacroBase) {
        env.newMacroBase = [file = env.programFolder + QStringLiteral("Strings.xml")] {
            return xml::GetLanguageString(file, QStringLiteral("BUTTONPAGE"),
                                          QStringLiteral("NEWMACRO"));
        };
    }
    if (!env.startTray) {
        env.startTray = [] { platform::Launcher::startSuiteProgram(QStringLiteral("lumet")); };
    }
    return env;
}

// Every per-user file lives under this folder. With configHome "/home/u/.config" it yields
// "/home/u/.config/TX90R4/GamingMouse/".
QString userFolder(const QString& configHome) {
    return configHome + QStringLiteral("/TX90R4/GamingMouse/");
}

// Codes 0x40-0x48 and 0x50-0x55 are handed to the host; for example 0x49 or 0x4F falls through and
// nothing is done.
bool isHostAction(uint8_t code) {
    return (code >= 0x40 && code <= 0x48) || (code >= 0x50 && code <= 0x55);
}

}  // namespace

// Members are built in their declaration order. env_ is normalised before clock_ binds to
// *env_.clock, and devices_ is built before channel_, which keeps a reference to it. The timer's
// timeout goes through windowProc as WM_TIMER, so onTimer handles it like any posted timer. The
// follower may switch profiles only while the device is open and at least one collection is
// announced open.
CVelmorhidDlg::CVelmorhidDlg(Environment environment)
    : MessageReceiver(this),
      env_(normalised(std::move(environment))),
      clock_(*env_.clock),
      settingsPath_(userFolder(env_.configHome) + QStringLiteral("Mouse.ini")),
      channel_(*env_.link, devices_),
      encipher_(env_.programFolder),
      protocol_(channel_, clock_, encipher_),
      macros_(protocol_, settingsPath_, userFolder(env_.configHome) + QStringLiteral("Macro/"),
              env_.newMacroBase),
      transfer_(protocol_, macros_),
      sync_(protocol_, transfer_, macros_,
            {settingsPath_, userFolder(env_.configHome) + QStringLiteral("Macro/"),
             userFolder(env_.configHome) + QStringLiteral("MouseBase.sync"),
             userFolder(env_.configHome)}) {
    endMarkerTimer_.setSingleShot(true);
    endMarkerTimer_.setInterval(kEndMarkerDelayMs);
    QObject::connect(&endMarkerTimer_, &QTimer::timeout, this,
                     [this] { windowProc(platform::WM_TIMER, kEndMarkerTimer, 0); });
    follower_ = std::make_unique<ProfileFollower>(
        clock_, settingsPath_,
        ProfileFollower::Hooks{
            [this](int profile, const QString& program) { switchProfile(profile, program); },
            [this] { return deviceOpen_ != 0 && openCollections_ > 0; }});
    notices_ = std::make_unique<ChangeNotices>(settingsPath_, env_.notifier);
    bindMessages();
}

CVelmorhidDlg::~CVelmorhidDlg() {
    // No input report or notification may reach a half-destroyed window.
    env_.link->close();
}

// The order matters. The file must exist and be loaded before the follower starts from its profile
// and before startTray reads trayEnabled. The registration result is written to the file as the
// device flag. A failed listen closes the link and leaves the timer and focus watching unstarted.
int CVelmorhidDlg::create() {
    deviceOpen_ = 0;
    prepareSettingsFile();
    reloadSettings();
    follower_->start(settings_.profile);
    const bool registered = openLink();
    startTray();
    writeDevice(registered ? 1 : 0);
    if (env_.listen) {
        endpoint_ = std::make_unique<platform::WindowEndpoint>(msg::kServiceTitle, this);
        if (!endpoint_->listen()) {
            qCWarning(lcService).noquote() << endpoint_->error();
            env_.link->close();
            return -1;
        }
    }
    endMarkerTimer_.start();
    startFollowingFocus();
    return 0;
}

// The advice hook is set before start so that advice given while starting is not lost. With no
// watcher, or a start that fails, profiles stay put and only a log line is written.
void CVelmorhidDlg::startFollowingFocus() {
    if (env_.focus) {
        env_.focus->setAdvice([this](const QString& text) {
            qCInfo(lcService).noquote() << text;
            notices_->followAdvice(text);
        });
    }
    if (!env_.focus || !env_.focus->start([this](const common::FocusedProgram& p) {
            follower_->focusChanged(p);
        })) {
        qCInfo(lcService) << "profiles cannot follow programs: this desktop does not tell which "
                             "program has the focus";
        return;
    }
    qCDebug(lcService).noquote() << "following the focus through" << env_.focus->name();
}

// The counter is raised first so that a profile reported by the mouse before this switch is
// dropped when its queued store runs. The file is written and reloaded before the mouse is
// written. The bracket skips the mouse when it is closed or the file is unreadable, but the window
// and the notice are told either way.
void CVelmorhidDlg::switchProfile(int profile, const QString& program) {
    ++profileSwitches_;
    common::MouseSettings::writeProfile(settingsPath_, profile);
    reloadSettings();
    bracketed([&] {
        transfer_.writeProfile(profile, true);
        transfer_.writeEndMarkers(profile);
    });
    platform::WindowLink::post(msg::kConfigTitle, msg::kMouseChanged, msg::kChangedProfile,
                               profile);
    notices_->profileChanged(profile, program);
}

// Called from the link's thread; the notice is queued to run on this object's thread.
void CVelmorhidDlg::noticeProfile(int profile) {
    QMetaObject::invokeMethod(
        this, [this, profile] { notices_->profileChanged(profile); }, Qt::QueuedConnection);
}

void CVelmorhidDlg::noticeDpiStage(int stage) {
    QMetaObject::invokeMethod(
        this, [this, stage] { notices_->dpiStageChanged(stage); }, Qt::QueuedConnection);
}

// destroyed_ makes a second call do nothing, so both WM_CLOSE and the owner may call it. The pause
// blocks this thread while the companions close, and only then are the timer, the link and the
// endpoint shut.
void CVelmorhidDlg::destroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    postToCompanion(msg::kConfigTitle, platform::WM_CLOSE);
    postToCompanion(msg::kTrayTitle, platform::WM_CLOSE);
    pause(kCloseWait);
    endMarkerTimer_.stop();
    env_.link->close();
    if (endpoint_) {
        endpoint_->close();
    }
}

// If the top folder neither exists nor can be made, the function returns and prepare is not
// called. The GamingMouse folder's mkdir result is not checked.
void CVelmorhidDlg::prepareSettingsFile() {
    if (QFileInfo::exists(settingsPath_)) {
        debugf("file exit");
    } else {
        // The folder of the application data exists on Windows; here the
        // config home may not yet.
        QDir().mkpath(env_.configHome);
        const QString top = env_.configHome + QStringLiteral("/TX90R4");
        if (!QFileInfo::exists(top) && !QDir().mkdir(top)) {
            return;
        }
        QDir().mkdir(top + QStringLiteral("/GamingMouse"));
    }
    // A missing file, or one left without any settings (empty, NUL-filled),
    // starts again from the shipped defaults; an unreadable one is kept.
    QString note;
    common::UserSettingsFile::prepare(settingsPath_,
                                      env_.programFolder + QStringLiteral("Mouse.ini"), &note);
    if (!note.isEmpty()) {
        qCWarning(lcService).noquote() << note;
    }
}

// A second call closes the earlier registration first. Filter and callback are set before
// registerWindow, so reports that arrive right after registering reach onInputReport. deviceOpen_
// reflects only whether registration succeeded.
bool CVelmorhidDlg::openLink() {
    HidLink& link = *env_.link;
    if (deviceOpen_) {
        link.close();
    }
    link.setFilter(DeviceFilter::mouse());
    link.setInputCallback(
        [this](int id, const uint8_t* data, int length) { onInputReport(id, data, length); });
    deviceOpen_ = link.registerWindow(this, msg::kDeviceState) ? 1 : 0;
    return deviceOpen_ != 0;
}

// The file is read into working_ and then copied into settings_, and profile_ follows it for the
// input-report thread. unreadableLogged_ makes the warning appear once per unreadable spell: two
// failed reloads log once, and a readable reload re-arms it.
void CVelmorhidDlg::reloadSettings() {
    // An unreadable file reads as defaults: they are neither sent nor saved.
    QString reason;
    settingsReadable_ = common::ProfileStore::check(settingsPath_, &reason) ==
                        common::ProfileStore::Access::Readable;
    // A file cut short would send the lost profiles' defaults over the
    // user's buttons in the mouse.
    if (settingsReadable_ &&
        common::UserSettingsFile::lostSections(common::ProfileFile(settingsPath_))) {
        settingsReadable_ = false;
        reason = QStringLiteral("it was cut short; a copy is kept as %1")
                     .arg(common::UserSettingsFile::damagedPath(settingsPath_));
    }
    if (!settingsReadable_ && !unreadableLogged_) {
        qCWarning(lcService).noquote()
            << QStringLiteral(
                   "%1 cannot be used (%2): nothing is sent to the mouse or read "
                   "back until it can")
                   .arg(settingsPath_, reason);
    }
    unreadableLogged_ = !settingsReadable_;
    working_.reload(settingsPath_, -1, &pendingStamp_);
    settings_ = working_;
    profile_ = settings_.profile;
}

// beginUpload runs even when nothing is sent, for example with the mouse closed or the file
// unreadable.
void CVelmorhidDlg::uploadAll() {
    macros_.beginUpload();
    if (deviceOpen_ && settingsReadable_) {
        sync_.uploadAll(settings_, pendingStamp_);
    }
}

// atOpen may rewrite the file (pending changes sent, or the mouse read back), so the settings are
// reloaded again before the follower and the window are told. The backup message carries the
// number of items taken from the mouse.
void CVelmorhidDlg::bringInStep() {
    reloadSettings();
    if (!settingsReadable_) {
        return;
    }
    const SettingsSync::Outcome outcome =
        sync_.atOpen(sync_.legacyPending(settings_, pendingStamp_));
    reloadSettings();
    profile_ = settings_.profile;
    // Another profile than the one left in the mouse was chosen on it.
    follower_->mouseOpened(settings_.profile);
    if (outcome.done) {
        platform::WindowLink::post(msg::kConfigTitle, msg::kMouseChanged, msg::kChangedReadBack, 0);
    }
    if (!outcome.backup.isEmpty()) {
        notices_->backupMade(static_cast<int>(outcome.taken.size()), outcome.conflicts);
        platform::WindowLink::post(msg::kConfigTitle, msg::kMouseChanged, msg::kChangedBackup,
                                   outcome.taken.size());
    }
}

// A request whose reports failed is recorded as failed, not as sent, so the items stay pending for
// the next sync.
void CVelmorhidDlg::recordSent(const QStringList& items) {
    if (!deviceOpen_ || !settingsReadable_ || items.isEmpty()) {
        return;
    }
    if (protocol_.failed()) {
        sync_.recordFailed(settings_, items);
    } else {
        sync_.recordSent(settings_, items);
    }
}

// Only the value 1 starts the tray; any other value, for example 2, does not.
void CVelmorhidDlg::startTray() {
    if (settings_.trayEnabled == 1) {
        env_.startTray();
    }
}

// The tray first, then the configuration window, each sent WM_CLOSE followed by WM_QUIT.
void CVelmorhidDlg::closeCompanions() {
    for (const char* title : {msg::kTrayTitle, msg::kConfigTitle}) {
        postToCompanion(title, platform::WM_CLOSE);
        postToCompanion(title, platform::WM_QUIT);
    }
}

void CVelmorhidDlg::postToCompanion(const char* title, uint32_t message) {
    if (env_.postToCompanion) {
        env_.postToCompanion(title, message);
    } else {
        platform::WindowLink::post(title, message);
    }
}

void CVelmorhidDlg::notifyUnplug() {
    platform::WindowLink::post(msg::kConfigTitle, msg::kMouseUnplugged);
}

void CVelmorhidDlg::writeDevice(int open) {
    common::MouseSettings::writeDevice(settingsPath_, open);
}

// With no collection announced open, the result is "serves nothing" whatever the link reports.
int64_t CVelmorhidDlg::served() const {
    if (openCollections_ == 0) {
        return msg::kServesNothing;
    }
    return env_.link->servesVirtualMouse() ? msg::kServesVirtualMouse : msg::kServesMouse;
}

// Posts only when the value changed since the last post, unless always is set. The value is
// remembered before it is posted.
void CVelmorhidDlg::tellServed(bool always) {
    const int64_t now = served();
    if (always || now != lastServed_) {
        lastServed_ = now;
        platform::WindowLink::post(msg::kConfigTitle, msg::kLinkServed, now);
    }
}

// Blocks the calling thread until the clock reaches now plus duration.
void CVelmorhidDlg::pause(std::chrono::milliseconds duration) {
    clock_.sleepUntil(clock_.now() + duration);
}

// An unreadable file stops the writes even when evenWhenClosed is set. beginTransfer comes before
// the bracket so that each request starts a fresh transfer.
void CVelmorhidDlg::bracketed(const std::function<void()>& op, bool evenWhenClosed) {
    if ((!deviceOpen_ && !evenWhenClosed) || !settingsReadable_) {
        return;
    }
    protocol_.beginTransfer();
    protocol_.beginBracket();
    op();
    protocol_.endBracket();
}

// Each bound handler reloads, writes in the bracket, and then asks items() for what was sent.
// items is evaluated after op with the same wParam and lParam, against the reloaded settings_. The
// reply is always 0.
void CVelmorhidDlg::bindRequest(uint32_t message, std::function<void(int64_t, int64_t)> op,
                                std::function<QStringList(int64_t, int64_t)> items) {
    messageMap().bind(
        message,
        [this, op = std::move(op), items = std::move(items)](int64_t w, int64_t l) -> int64_t {
            reloadSettings();
            bracketed([&] { op(w, l); });
            if (items) {
                recordSent(items(w, l));
            }
            return 0;
        });
}

void CVelmorhidDlg::bindMessages() {
    using platform::WM_CLOSE;
    using platform::WM_TIMER;
    auto& map = messageMap();
    // The link's device notifications; the window was registered for this message in openLink.
    map.bind(msg::kDeviceState, [this](int64_t w, int64_t l) { return onDeviceState(w, l); });
    // Besides posting the current value, the request's reply carries it too.
    map.bind(msg::kLinkServed, [this](int64_t, int64_t) {
        tellServed(true);
        return served();
    });
    map.bind(msg::kCountClick, [this](int64_t w, int64_t) { return onCountClick(w); });
    map.bind(msg::kTrayEnabledChanged, [this](int64_t, int64_t) { return onTrayEnabled(); });
    map.bind(msg::kMouseData, [this](int64_t w, int64_t) { return onMouseData(w); });
    map.bind(WM_TIMER, [this](int64_t w, int64_t) { return onTimer(w); });
    // Closes the window and then ends the application's event loop.
    map.bind(WM_CLOSE, [this](int64_t, int64_t) -> int64_t {
        destroy();
        QCoreApplication::quit();
        return 0;
    });

    // Wraps a fixed item list as an items() callback that ignores both parameters.
    const auto just = [](QStringList items) {
        return [items = std::move(items)](int64_t, int64_t) { return items; };
    };
    bindRequest(
        msg::kWriteLighting, [this](int64_t, int64_t) { transfer_.writeLighting(settings_); },
        just(DeviceImage::lightingItems()));
    // The stage item is computed after the write, from the profile of the reloaded settings.
    bindRequest(
        msg::kWriteDpiStage, [this](int64_t, int64_t) { transfer_.writeDpiStage(settings_, true); },
        [this](int64_t, int64_t) {
            return QStringList{DeviceImage::stageItem(settings_.profile)};
        });
    bindRequest(msg::kWriteKeyTable,
                [this](int64_t, int64_t) { transfer_.sendKeyTable(settings_); });
    // Without a commit, as the full upload writes the rate.
    bindRequest(
        msg::kWriteReportRate,
        [this](int64_t, int64_t) { transfer_.writeReportRate(settings_, false); },
        just({QStringLiteral("Rate")}));
    // Both messages run the same full upload; no item list is recorded here, since uploadAll
    // records through the sync layer.
    for (const uint32_t message : {msg::kSendAllOther, msg::kSendAll}) {
        map.bind(message, [this](int64_t, int64_t) -> int64_t {
            reloadSettings();
            uploadAll();
            // A reset or an import: the focus decides the profile again.
            follower_->mouseHolds(settings_.profile);
            return 0;
        });
    }
    bindRequest(msg::kWriteWheel, [this](int64_t, int64_t) { transfer_.writeWheel(settings_); });
    bindRequest(
        msg::kWriteDoubleClick,
        [this](int64_t, int64_t) { transfer_.writeDoubleClick(settings_, true); },
        just({QStringLiteral("DoubleClick")}));
    // The follower hears of the hand choice before the mouse is written. The profile item is
    // recorded even when the bracket was skipped; recordSent then returns early if the device is
    // closed or the file unreadable.
    map.bind(msg::kWriteProfile, [this](int64_t, int64_t) -> int64_t {
        reloadSettings();
        follower_->chosenByHand(settings_.profile);
        bracketed([this] {
            transfer_.writeProfile(settings_.profile, true);
            transfer_.writeEndMarkers(settings_.profile);
        });
        recordSent({QStringLiteral("Profile")});
        return 0;
    });
    map.bind(msg::kFollowOptionsChanged, [this](int64_t, int64_t) -> int64_t {
        follower_->optionsChanged();
        return 0;
    });
    // For example, a stage of kStages or -1 is ignored after the reload and nothing is recorded.
    map.bind(msg::kWriteDpiStageEntry, [this](int64_t stage, int64_t) -> int64_t {
        reloadSettings();
        // An index from another program: outside the table means nothing to do.
        if (stage >= 0 && stage < kStages) {
            bracketed(
                [&] { transfer_.writeDpiStageEntry(settings_, static_cast<int>(stage), true); });
            recordSent({DeviceImage::levelItem(static_cast<int>(stage))});
        }
        return 0;
    });

    // Updates only the scroll and tray fields in place; the rest of settings_ is not reloaded.
    map.bind(msg::kReadFlags, [this](int64_t, int64_t) -> int64_t {
        settings_.readScrollAndTray(settingsPath_);
        return 0;
    });
    map.bind(msg::kWriteDpiOrAcceleration, [this](int64_t w, int64_t l) -> int64_t {
        reloadSettings();
        // Both parameters equal to the preset marker select the host's acceleration preset; the
        // mouse is not written and nothing is recorded.
        if (w == msg::kAccelerationPreset && l == msg::kAccelerationPreset) {
            if (env_.host) {
                env_.host->applyAccelerationPreset(settings_.acceleration);
            }
            return 0;
        }
        // (0, profile + 1) names the profile whose stage changed; (0, 0)
        // from older senders is the current one.
        const int profile = l >= msg::stageOfProfile(0) && l <= msg::stageOfProfile(kProfiles - 1)
                                ? static_cast<int>(l - msg::stageOfProfile(0))
                                : settings_.currentProfile();
        // An lParam of 0 takes the top-level dpi field. Any other lParam takes the dpi of the
        // chosen profile's group.
        const int stage = l == 0 ? settings_.dpi : settings_.groups[profile].dpi;
        bracketed([&] { transfer_.writeStageOf(profile, stage, true); });
        recordSent({DeviceImage::stageItem(profile)});
        return 0;
    });
    map.bind(msg::kWriteButton,
             [this](int64_t profile, int64_t button) { return onWriteButton(profile, button); });
    // No reload runs before the macro is written; settings_ is as of the last reload.
    map.bind(msg::kWriteMacro, [this](int64_t number, int64_t clear) -> int64_t {
        // A number from another program: outside the slots it would
        // overwrite lighting and profile records.
        if (!MacroTransfer::validSlot(number)) {
            return 0;
        }
        bracketed([&] { macros_.writeByNumber(settings_, static_cast<int>(number), clear != 0); });
        return 0;
    });
}

// Only wParam 1 with a notification the link can take is handled; anything else is ignored.
int64_t CVelmorhidDlg::onDeviceState(int64_t wParam, int64_t lParam) {
    DeviceState state{};
    if (wParam != 1 || !env_.link->takeNotification(lParam, &state)) {
        return 0;
    }
    // Each open is appended to devices_, and every second one (count 2, 4, …) marks the mouse
    // open, writes the device flag, brings file and mouse in step and starts the tray. The first
    // open of a pair only updates the served state.
    if (state.state == 1) {
        debugf("MONITOROPEN:dwDeviceID=%x\n", state.deviceId & 0xFFFF);
        ++openCollections_;
        tellServed(false);
        devices_.append(state);
        const size_t count = devices_.size();
        if (count != 0 && count % 2 == 0) {
            deviceOpen_ = 1;
            writeDevice(1);
            bringInStep();
            startTray();
        }
    } else if (state.state == 0) {
        openCollections_ = std::max(0, openCollections_ - 1);
        tellServed(false);
        writeDevice(0);
        debugf("MONITORCLOSE:dwDeviceID=%x\n", state.deviceId & 0xFFFF);
    }
    return 0;
}

// The parameters are checked after the reload: profile within kProfiles and button within the nine
// message buttons, otherwise nothing happens. The write runs even with the mouse closed, as long
// as the file is readable.
int64_t CVelmorhidDlg::onWriteButton(int64_t profile, int64_t button) {
    reloadSettings();
    if (profile < 0 || profile >= kProfiles || button < 0 || button >= kMessageButtons) {
        return 0;
    }
    // A macro button sends every macro button and macro whole: afterwards
    // their files are in step with the mouse.
    const bool macros = settings_.groups[profile].buttons[button].code == common::kCodeMacro;
    macros_.beginUpload();
    bracketed(
        [&] {
            transfer_.writeButton(settings_, static_cast<int>(profile), static_cast<int>(button));
            // End markers go to every profile, not only the one edited.
            transfer_.writeEndMarkers(ConfigTransfer::kAllProfiles);
            if (macros && deviceOpen_) {
                transfer_.confirmReceived();
            }
        },
        true);
    // Upload markers are cleared and macros recorded only when the mouse is open and no report
    // failed.
    if (macros && deviceOpen_ && !protocol_.failed()) {
        macros_.clearUploadedMarkers();
        sync_.recordMacros(settings_);
    }
    recordSent({DeviceImage::buttonItem(static_cast<int>(profile), static_cast<int>(button))});
    return 0;
}

// Only button-up messages count. Counts are taken from settings_ as last loaded, raised by one,
// written to the file and posted to the window with both values.
int64_t CVelmorhidDlg::onCountClick(int64_t wParam) {
    if (!deviceOpen_ || (wParam != platform::WM_LBUTTONUP && wParam != platform::WM_RBUTTONUP)) {
        return 0;
    }
    (wParam == platform::WM_LBUTTONUP ? settings_.leftCount : settings_.rightCount) += 1;
    common::MouseSettings::writeClickCounts(settingsPath_, settings_.leftCount,
                                            settings_.rightCount);
    platform::WindowLink::post(msg::kConfigTitle, msg::kClickCounts, settings_.leftCount,
                               settings_.rightCount);
    return 0;
}

// A nonzero flag starts the tray (which itself runs only for 1); zero closes both companions.
int64_t CVelmorhidDlg::onTrayEnabled() {
    reloadSettings();
    if (settings_.trayEnabled != 0) {
        startTray();
    } else {
        closeCompanions();
    }
    return 0;
}

// On arrival this thread blocks for five seconds before the tray is started and the device flag
// set.
int64_t CVelmorhidDlg::onMouseData(int64_t wParam) {
    debugf("\t\tOnMouseData ReadData:%llX\n", static_cast<unsigned long long>(wParam));
    if (wParam == msg::kMouseArrived) {
        pause(kArrivalWait);
        startTray();
        writeDevice(1);
        debugf("arrive new device");
    } else if (wParam == msg::kMouseRemoved) {
        closeCompanions();
        notifyUnplug();
        writeDevice(0);
        debugf("remove usb mouse");
    }
    return 0;
}

// The timer is single-shot, so end markers go out once, 15 s after create. The beginTransfer call
// starts a fresh transfer for them.
int64_t CVelmorhidDlg::onTimer(int64_t id) {
    if (id == kEndMarkerTimer) {
        endMarkerTimer_.stop();
        // Sent whether or not the mouse is open.
        protocol_.beginTransfer();
        transfer_.writeEndMarkers(ConfigTransfer::kAllProfiles);
    }
    return 0;
}

// Runs on the link's thread; reports shorter than nine bytes are ignored. A data[0] of 8 reports a
// change made on the mouse: data[1] 2 is a DPI stage, 1 a profile and 9 lighting, with the value
// in data[2].
void CVelmorhidDlg::onInputReport(int reportId, const uint8_t* data, int length) {
    debugf("ID:%x,pBuffer=%x , Length=%x\n", reportId,
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), length);
    if (length < 9) {
        return;
    }
    debugBytes(data);
    if (data[0] == 8 && (data[1] == 2 || data[1] == 1 || data[1] == 9)) {
        const int64_t kind = data[1] == 2   ? msg::kChangedDpiStage
                             : data[1] == 1 ? msg::kChangedProfile
                                            : msg::kChangedLighting;
        // data[2] is unsigned, so only the upper bound needs checking; a lighting change raises no
        // notice.
        if (kind == msg::kChangedProfile && data[2] < kProfiles) {
            // Chosen on the mouse: the one programs without a link return to.
            follower_->chosenByHand(data[2]);
            noticeProfile(data[2]);
        } else if (kind == msg::kChangedDpiStage) {
            noticeDpiStage(data[2]);
        }
        // Kept by the service whether or not a window runs, on its own thread.
        // A profile the service switched to meanwhile is newer than this one.
        QMetaObject::invokeMethod(
            this,
            [this, kind, value = data[2], ticket = profileSwitches_.load()] {
                if (kind != msg::kChangedProfile || ticket == profileSwitches_) {
                    sync_.storeMouseChange(kind, value);
                }
            },
            Qt::QueuedConnection);
        platform::WindowLink::post(msg::kConfigTitle, msg::kMouseChanged, kind, data[2]);
        return;
    }
    // Otherwise data[1] 0xFF carries a button code in data[2]: 0x17 steps the profile up, 0x18
    // down, and host codes go to the host on this thread.
    if (data[1] != 0xFF) {
        return;
    }
    const uint8_t code = data[2];
    if (code == 0x17 || code == 0x18) {
        // On the service's own thread, after the transfer it may be in the
        // middle of: a write of this thread would land inside that transfer
        // and could hide its failure.
        QMetaObject::invokeMethod(
            this, [this, delta = code == 0x17 ? 1 : -1] { stepProfile(delta); },
            Qt::QueuedConnection);
    } else if (isHostAction(code) && env_.host) {
        env_.host->perform(code);
    }
}

// The compare-exchange loop keeps the clamped step atomic against reloads that set profile_. For
// example, profile 0 with delta -1 clamps to 0: the mouse and the window are still told, but no
// notice is shown. The write starts its own transfer without a bracket and is not gated on the
// open flag.
void CVelmorhidDlg::stepProfile(int delta) {
    ++profileSwitches_;
    int profile = profile_.load();
    int next;
    do {
        next = std::clamp(profile + delta, 0, kProfiles - 1);
    } while (!profile_.compare_exchange_weak(profile, next));
    follower_->chosenByHand(next);
    protocol_.beginTransfer();
    transfer_.writeProfile(next, true);
    // The change is stored in the sync base only when the write succeeded.
    if (!protocol_.failed()) {
        sync_.storeMouseChange(msg::kChangedProfile, next);
    }
    platform::WindowLink::post(msg::kConfigTitle, msg::kMouseChanged, msg::kChangedProfile, next);
    if (next != profile) {
        notices_->profileChanged(next);  // already on the service's own thread
    }
}

}  // namespace tx::service
