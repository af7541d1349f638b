#include "common/MouseConfig.h"

#include "common/ButtonFunction.h"
#include "common/DeviceRanges.h"
#include "common/FolderLock.h"
#include "common/MacroSlots.h"
#include "common/ProfileFile.h"
#include "common/WindowMessages.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace tx::common {

namespace {

using Outcome = MouseConfig::Outcome;
using Refusal = MouseConfig::Refusal;

// Speed of the lighting effect when it is switched back on.
constexpr int kDefaultLedSpeed = 3;

Outcome refuse(Refusal why, const QString& reason) {
    Outcome out;
    out.refusal = why;
    out.reason = reason;
    return out;
}

Outcome outOfRange(const char* what, int value) {
    return refuse(Refusal::OutOfRange,
                  QStringLiteral("%1 %2 is out of range").arg(QLatin1String(what)).arg(value));
}

Outcome ask(uint32_t message, int64_t wParam = 0, int64_t lParam = 0, bool post = false) {
    Outcome out;
    out.request = ServiceRequest{message, wParam, lParam, post};
    return out;
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

// True when the file holds at least one key of the settings sections; a
// file without any (a foreign or empty file) is no profile file.
bool holdsSettings(const ProfileFile& file) {
    if (!file.keyNames(QStringLiteral("Setting")).isEmpty()) {
        return true;
    }
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        if (!file.keyNames(MouseSettings::groupSection(p)).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool hasLeftClick(const ProfileGroup& group, int except = -1) {
    for (int b = 0; b < ProfileGroup::kButtons; ++b) {
        if (b != except && group.buttons[b].code == kCodeClick) {
            return true;
        }
    }
    return false;
}

const QString kLastLeftClick =
    QStringLiteral("one button of every profile must stay the left click");

// The settings of a profile file, brought into the mouse's ranges; a
// refusal when the file is unreadable, holds no settings or leaves a
// profile without the left click.
Outcome readImport(const QString& path, MouseSettings& scratch) {
    QString reason;
    const bool regular = QFileInfo(path).isFile();
    if (regular && ProfileFile(path).access(&reason) == ProfileFile::Access::Unreadable) {
        // Read anyway it would import as all defaults.
        return refuse(
            Refusal::Unreadable,
            QStringLiteral("%1 cannot be imported: %2").arg(QFileInfo(path).fileName(), reason));
    }
    // Only a regular file with settings in it: an empty or foreign file, a
    // FIFO or a device would otherwise become the configuration.
    if (!regular || !holdsSettings(ProfileFile(path))) {
        return refuse(Refusal::NotAProfile,
                      QStringLiteral("\"%1\" is not a profile file or is damaged").arg(path));
    }
    scratch.setDefaults();
    scratch.load(path, 0);
    auto checked = std::make_unique<MouseSettings>(scratch);
    checked->validate();
    for (const ProfileGroup& group : checked->groups) {
        if (!hasLeftClick(group)) {
            return refuse(Refusal::LastLeftClick, kLastLeftClick);
        }
    }
    return {};
}

// What the service sends for the differences between two records: the
// profile first, then the DPI table, each profile's stage, the buttons and
// the lighting; the report rate last, as the mouse reconnects at its new
// rate. A difference without a write of its own asks for the full upload.
std::vector<ServiceRequest> requestsBetween(const MouseSettings& before,
                                            const MouseSettings& after) {
    std::vector<ServiceRequest> requests;
    auto request = [&](uint32_t message, int64_t wParam = 0, int64_t lParam = 0) {
        requests.push_back(ServiceRequest{message, wParam, lParam, false});
    };
    auto others = std::make_unique<MouseSettings>(after);
    if (before.profile != after.profile) {
        request(msg::kWriteProfile);
    }
    others->profile = before.profile;
    for (int i = 0; i < MouseSettings::kDpiStages; ++i) {
        if (before.dpiStages[i].level != after.dpiStages[i].level) {
            request(msg::kWriteDpiStageEntry, i);
        }
    }
    std::copy(std::begin(before.dpiStages), std::end(before.dpiStages),
              std::begin(others->dpiStages));
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        if (before.groups[p].dpi != after.groups[p].dpi) {
            request(msg::kWriteDpiOrAcceleration, 0, msg::stageOfProfile(p));
        }
        others->groups[p].dpi = before.groups[p].dpi;
    }
    others->dpi = before.dpi;  // the current profile's stage, sent above
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        for (int b = 0; b < ProfileGroup::kButtons; ++b) {
            const ButtonAssignment& was = before.groups[p].buttons[b];
            if (std::memcmp(&was, &after.groups[p].buttons[b], sizeof was) != 0) {
                request(msg::kWriteButton, p, b);
                others->groups[p].buttons[b] = was;
            }
        }
    }
    if (before.ledStateOn != after.ledStateOn || before.ledMode != after.ledMode ||
        before.ledColor != after.ledColor ||
        std::memcmp(before.ledModes, after.ledModes, sizeof before.ledModes) != 0) {
        request(msg::kWriteLighting);
    }
    others->ledStateOn = before.ledStateOn;
    others->ledMode = before.ledMode;
    others->ledColor = before.ledColor;
    std::copy(std::begin(before.ledModes), std::end(before.ledModes), std::begin(others->ledModes));
    others->pollingRate = before.pollingRate;
    if (std::memcmp(others.get(), &before, sizeof before) != 0) {
        return {ServiceRequest{msg::kSendAll, 0, 0, false}};
    }
    if (before.pollingRate != after.pollingRate) {
        requests.push_back(ServiceRequest{msg::kWriteReportRate, 0, 0, true});
    }
    return requests;
}

}  // namespace

MouseConfig::MouseConfig(QString path)
    : path_(std::move(path)),
      record_(std::make_unique<MouseSettings>()),
      baseline_(std::make_unique<MouseSettings>()) {
    record_->setDefaults();
    *baseline_ = *record_;
}

MouseConfig::~MouseConfig() = default;

void MouseConfig::remember() {
    platform::FileIdentity identity;
    identity_ =
        platform::FileIdentity::of(path_, &identity) ? std::optional(identity) : std::nullopt;
}

bool MouseConfig::reload() {
    FolderLock lock(QFile::encodeName(path_));
    completes_ = true;
    const bool completed = record_->reload(path_);
    *baseline_ = *record_;
    remember();
    return completed;
}

void MouseConfig::read() {
    FolderLock lock(QFile::encodeName(path_));
    completes_ = false;
    record_->setDefaults();
    record_->load(path_);
    record_->validate();
    *baseline_ = *record_;
    remember();
}

bool MouseConfig::reloadIfChanged() {
    platform::FileIdentity now;
    const bool exists = platform::FileIdentity::of(path_, &now);
    if (exists && identity_ && *identity_ == now) {
        return false;
    }
    completes_ ? void(reload()) : read();
    return true;
}

void MouseConfig::reloadDpiStages() {
    record_->readDpiStages(path_);
    // The baseline holds the stages as the file does now.
    std::copy(std::begin(record_->dpiStages), std::end(record_->dpiStages),
              std::begin(baseline_->dpiStages));
}

int MouseConfig::currentProfile() const {
    return record_->currentProfile();
}

int MouseConfig::currentStage() const {
    const MouseSettings& s = *record_;
    const bool profileValid = within(s.profile, 0, MouseSettings::kProfiles - 1);
    const int stage = profileValid ? s.groups[s.profile].dpi : s.dpi;
    return within(stage, 0, MouseSettings::kDpiStages - 1) ? stage : 0;
}

bool MouseConfig::isLastLeftClick(int profile, int button) const {
    return within(profile, 0, MouseSettings::kProfiles - 1) &&
           !hasLeftClick(record_->groups[profile], button);
}

int MouseConfig::hertzOfRate(int code) {
    return std::find(std::begin(kRateCodes), std::end(kRateCodes), code) != std::end(kRateCodes)
               ? 1000 / code
               : 0;
}

// ---- the actions ----------------------------------------------------------

Outcome MouseConfig::change(const std::function<Outcome(MouseSettings&)>& edit,
                            const std::function<bool()>& save) {
    FolderLock lock(QFile::encodeName(path_));
    const bool reloaded = reloadIfChanged();
    Outcome out = edit(*record_);
    out.reloaded = reloaded;
    if (out.request) {  // refused or no change: nothing to write
        out.saved = save();
        remember();
    }
    return out;
}

Outcome MouseConfig::change(const std::function<Outcome(MouseSettings&)>& edit) {
    return change(edit, [this] { return saveChanges(); });
}

bool MouseConfig::saveChanges(PendingChanges::Marker marker) {
    FolderLock lock(QFile::encodeName(path_));
    if (!record_->saveChanges(path_, *baseline_, marker)) {
        return false;  // the baseline stays, so the next save tries again
    }
    *baseline_ = *record_;
    remember();
    return true;
}

Outcome MouseConfig::changeAll(const std::function<void(MouseSettings&)>& edit,
                               std::vector<ServiceRequest>* requests) {
    FolderLock lock(QFile::encodeName(path_));
    Outcome out;
    out.reloaded = reloadIfChanged();
    auto next = std::make_unique<MouseSettings>(*record_);
    edit(*next);
    auto valid = std::make_unique<MouseSettings>(*next);
    valid->validate();
    if (std::memcmp(valid.get(), next.get(), sizeof *next) != 0) {
        return refuse(Refusal::OutOfRange, QStringLiteral("a value is out of the mouse's range"));
    }
    // Only the profiles whose buttons change: a damaged file's other
    // profiles do not keep the changes from being made.
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        const ProfileGroup& group = next->groups[p];
        if (std::memcmp(group.buttons, record_->groups[p].buttons, sizeof group.buttons) != 0 &&
            !hasLeftClick(group)) {
            return refuse(Refusal::LastLeftClick, kLastLeftClick);
        }
    }
    if (std::memcmp(record_.get(), next.get(), sizeof *next) == 0) {
        return out;  // nothing to save or send
    }
    *requests = requestsBetween(*record_, *next);
    const auto previous = std::make_unique<MouseSettings>(*record_);
    *record_ = *next;
    out.saved = saveChanges();
    if (!out.saved) {
        *record_ = *previous;  // nothing of the batch is kept
        requests->clear();
    }
    return out;
}

Outcome MouseConfig::selectProfile(int profile) {
    if (!within(profile, 0, MouseSettings::kProfiles - 1)) {
        return outOfRange("profile", profile + 1);
    }
    return change([profile](MouseSettings& s) {
        if (s.profile == profile) {
            return Outcome{};  // already current: nothing to write or send
        }
        s.selectProfile(profile);
        return ask(msg::kWriteProfile);
    });
}

Outcome MouseConfig::selectStage(int stage) {
    if (!within(stage, 0, MouseSettings::kDpiStages - 1)) {
        return outOfRange("DPI stage", stage + 1);
    }
    return change([stage](MouseSettings& s) {
        s.selectStage(stage);
        // The request names the profile whose stage changed: a profile
        // change handled before it must not move the stage to another one.
        return ask(msg::kWriteDpiOrAcceleration, 0, msg::stageOfProfile(s.currentProfile()));
    });
}

Outcome MouseConfig::setStageLevel(int stage, int level) {
    if (!within(stage, 0, MouseSettings::kDpiStages - 1)) {
        return outOfRange("DPI stage", stage + 1);
    }
    if (!within(level, DeviceRanges::kMinDpiLevel, DeviceRanges::kMaxDpiLevel)) {
        return outOfRange("DPI level", level);
    }
    return change([stage, level](MouseSettings& s) {
        s.dpiStages[stage].level = level;
        return ask(msg::kWriteDpiStageEntry, stage);
    });
}

Outcome MouseConfig::setReportRate(int code) {
    if (hertzOfRate(code) == 0) {
        return outOfRange("report-rate code", code);
    }
    // Only the one key: other edits of the record stay unsaved. Posted, as
    // the mouse reconnects at its new rate.
    return change(
        [code](MouseSettings& s) {
            s.pollingRate = code;
            return ask(msg::kWriteReportRate, 0, 0, true);
        },
        [this, code] {
            if (!MouseSettings::writePollingRate(path_, code)) {
                return false;
            }
            baseline_->pollingRate = code;
            return true;
        });
}

Outcome MouseConfig::setAcceleration(int preset) {
    if (!within(preset, DeviceRanges::kMinPreset, DeviceRanges::kMaxPreset)) {
        return outOfRange("acceleration preset", preset);
    }
    return change([preset](MouseSettings& s) {
        s.acceleration = preset;
        return ask(msg::kWriteDpiOrAcceleration, msg::kAccelerationPreset,
                   msg::kAccelerationPreset);
    });
}

Outcome MouseConfig::assignButton(int profile, int button, const ButtonAssignment& record) {
    if (!within(profile, 0, MouseSettings::kProfiles - 1)) {
        return outOfRange("profile", profile + 1);
    }
    if (!within(button, 0, ProfileGroup::kButtons - 1)) {
        return outOfRange("button", button + 1);
    }
    return change([profile, button, &record](MouseSettings& s) {
        // Checked on the settings as the file holds them now.
        if (record.code != kCodeClick && !hasLeftClick(s.groups[profile], button)) {
            return refuse(Refusal::LastLeftClick, kLastLeftClick);
        }
        // The mouse's slots hold the different macros of all five profiles.
        if (record.code == kCodeMacro && !MacroSlots::fits(s, profile, button, record.macro())) {
            return refuse(Refusal::MacroSlotsFull,
                          QStringLiteral("the mouse holds %1 different macros for all five "
                                         "profiles together, and they are all in use")
                              .arg(MacroSlots::kSlots));
        }
        s.groups[profile].buttons[button] = record;
        return ask(msg::kWriteButton, profile, button);
    });
}

Outcome MouseConfig::setLedOn(bool on) {
    return change([on](MouseSettings& s) {
        s.ledStateOn = on ? 1 : 0;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::setLedMode(int mode) {
    if (!within(mode, DeviceRanges::kMinLedMode, DeviceRanges::kMaxLedMode)) {
        return outOfRange("lighting mode", mode);
    }
    return change([mode](MouseSettings& s) {
        s.ledMode = mode;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::setLedColour(int32_t colour) {
    if (!within(colour, 0, DeviceRanges::kMaxColour)) {
        return outOfRange("colour", colour);
    }
    return change([colour](MouseSettings& s) {
        s.ledColor = colour;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::setLedLevel(int level) {
    if (!within(level, DeviceRanges::kMinLedLevel, DeviceRanges::kMaxLedLevel)) {
        return outOfRange("lighting level", level);
    }
    return change([level](MouseSettings& s) {
        s.ledModes[0].level = level;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::setLedSpeed(int speed) {
    if (speed != 0 &&
        !within(speed, DeviceRanges::kMinLedSpeed, DeviceRanges::kMaxStoredLedSpeed)) {
        return outOfRange("lighting speed", speed);
    }
    return change([speed](MouseSettings& s) {
        s.ledModes[0].speed = speed;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::switchLedSpeed() {
    return change([](MouseSettings& s) {
        int& speed = s.ledModes[0].speed;
        speed = speed != 0 ? 0 : kDefaultLedSpeed;
        return ask(msg::kWriteLighting);
    });
}

Outcome MouseConfig::renameMacro(const QString& from, const QString& to) {
    return change([&](MouseSettings& s) {
        return MacroSlots::rename(s, from, to) > 0 ? ask(msg::kSendAll) : Outcome{};
    });
}

Outcome MouseConfig::switchOffMacro(const QString& name) {
    return change([&](MouseSettings& s) {
        return MacroSlots::switchOff(s, name) > 0 ? ask(msg::kSendAll) : Outcome{};
    });
}

// ---- the whole configuration ----------------------------------------------

Outcome MouseConfig::saveAll() {
    FolderLock lock(QFile::encodeName(path_));
    Outcome out = ask(msg::kSendAll);
    out.saved = record_->save(path_);
    if (out.saved) {
        *baseline_ = *record_;  // a failed save leaves it, so the next save tries again
    }
    remember();
    return out;
}

Outcome MouseConfig::importProfile(const QString& file) {
    auto scratch = std::make_unique<MouseSettings>();
    if (Outcome refusal = readImport(file, *scratch); refusal.refused()) {
        return refusal;
    }
    // The chosen file holds every key afterwards; it is no change to the mouse.
    scratch->save(file, PendingChanges::Marker::Keep);
    FolderLock lock(QFile::encodeName(path_));
    *record_ = *scratch;
    record_->validate();
    record_->selectProfile(0);
    // Sent as it stands, the mouse would keep its old buttons past its slots.
    const QStringList dropped = MacroSlots::fitSlots(*record_);
    Outcome out = saveAll();
    if (!out.saved) {
        return out;
    }
    ProfileFile(path_).WriteString(QStringLiteral("Setting"), QStringLiteral("ProfileName"),
                                   QFileInfo(file).completeBaseName());
    remember();
    if (!dropped.isEmpty()) {
        out.notice =
            QStringLiteral(
                "The profile file plays more different macros than the %1 "
                "the mouse holds. The buttons that played %2 are switched "
                "off.")
                .arg(MacroSlots::kSlots)
                .arg(QLatin1Char('"') + dropped.join(QStringLiteral("\", \"")) + QLatin1Char('"'));
    }
    return out;
}

bool MouseConfig::exportProfile(const QString& file) const {
    // What is saved, which another program may have changed since this
    // model last read the file.
    FolderLock lock(QFile::encodeName(path_));
    if (ProfileFile(path_).access() != ProfileFile::Access::Readable) {
        return false;
    }
    auto saved = std::make_unique<MouseSettings>();
    saved->setDefaults();
    saved->load(path_);
    saved->validate();
    return saved->save(file, PendingChanges::Marker::Keep);
}

Outcome MouseConfig::reset() {
    FolderLock lock(QFile::encodeName(path_));
    completes_ ? void(reload()) : read();
    for (int p = 0; p < MouseSettings::kProfiles; ++p) {
        record_->resetProfileDefaults(p);
    }
    record_->selectProfile(0);
    return saveAll();
}

void MouseConfig::resetProfile(int profile) {
    record_->resetProfileDefaults(profile);
}

}  // namespace tx::common
