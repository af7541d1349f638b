#pragma once

#include "common/ButtonAssignment.h"
#include "common/MouseSettings.h"
#include "platform/FileIdentity.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tx::common {

// What the service is asked after a change: the message and its values,
// posted instead of sent when the change makes the mouse reconnect.
struct ServiceRequest {
    uint32_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    bool post = false;
    bool operator==(const ServiceRequest&) const = default;
};

// The user's mouse settings as every front end edits them: the record, its
// file and the settings as last read or saved. One method per user action;
// each checks its input, applies the change to the settings as the file
// holds them now (read again first when another program replaced the file
// since), saves what changed under the settings lock and says what the
// service must be told. The window and tx90r4ctl both edit through it, so
// the rules live here once.
class MouseConfig {
public:
    // Why an action changed nothing.
    enum class Refusal {
        None,
        OutOfRange,      // a profile, stage, level, rate or lighting value the mouse lacks
        LastLeftClick,   // the change would leave the profile without a left click
        MacroSlotsFull,  // one more different macro than the mouse holds
        NotAProfile,     // an import of a file without settings
        Unreadable,      // an import of a file that cannot be read
    };
    struct Outcome {
        Refusal refusal = Refusal::None;
        QString reason;  // English, for a refusal
        QString notice;  // English: what the user is told of a change that was made
        std::optional<ServiceRequest> request;  // what to tell the service, if anything
        bool saved = true;                      // false: the file could not be written
        bool reloaded = false;  // the file had changed: the record was read again first
        bool refused() const { return refusal != Refusal::None; }
    };

    explicit MouseConfig(QString path);
    ~MouseConfig();
    MouseConfig(const MouseConfig&) = delete;
    MouseConfig& operator=(const MouseConfig&) = delete;

    const QString& path() const { return path_; }
    const MouseSettings& settings() const { return *record_; }
    // The record for edits that a later saveChanges or saveAll writes (the
    // service's in-memory profile reset) and for tests.
    MouseSettings& record() { return *record_; }
    // The settings as this model last read or saved them.
    const MouseSettings& baseline() const { return *baseline_; }

    // Defaults, read, missing keys written back, validated.
    bool reload();
    // The same without writing anything: the file keeps what it lacks, and
    // every later change writes its own keys alone.
    void read();
    // Reads the file again (as the last reload or read did) when another
    // program replaced it since; true when it did.
    bool reloadIfChanged();
    // The stages alone, from the file (the service rewrote them).
    void reloadDpiStages();

    // The profile the pages edit (0-4; an invalid stored value edits 0).
    int currentProfile() const;
    // The DPI stage of the current profile (0-5; an invalid value edits 0).
    int currentStage() const;
    // True when button (0-10) is the only left click of profile.
    bool isLastLeftClick(int profile, int button) const;

    Outcome selectProfile(int profile);
    Outcome selectStage(int stage);
    Outcome setStageLevel(int stage, int level);
    // Report-rate code 1, 2, 4 or 8; only its key is written.
    Outcome setReportRate(int code);
    Outcome setAcceleration(int preset);
    Outcome assignButton(int profile, int button, const ButtonAssignment& record);
    Outcome setLedOn(bool on);
    Outcome setLedMode(int mode);
    Outcome setLedColour(int32_t colour);
    Outcome setLedLevel(int level);
    // 0 switches the speed effect off.
    Outcome setLedSpeed(int speed);
    // The speed effect off, or back on at its default speed.
    Outcome switchLedSpeed();
    // Buttons that play a macro follow its new name, or go off with it.
    Outcome renameMacro(const QString& from, const QString& to);
    Outcome switchOffMacro(const QString& name);

    // The whole configuration from a profile file, current profile 1; the
    // file is completed with every key; everything is saved and sent. The
    // buttons of the macros past the mouse's slots are switched off (said in
    // the notice).
    Outcome importProfile(const QString& file);
    // Every value of the settings file as it is saved now (not this model's
    // copy) to another file, nothing marked pending; false when the settings
    // file cannot be read or the other file cannot be written.
    bool exportProfile(const QString& file) const;
    // Factory values for all five profiles, profile 1 current, saved and
    // sent; the file is read again first, so the values a reset leaves alone
    // (the click counters, the links) are saved as the file holds them.
    Outcome reset();
    // The factory values of one profile, in the record only (saveAll follows).
    void resetProfile(int profile);
    // Saves every value of the record and asks for all of it to be sent.
    Outcome saveAll();
    // Saves what differs from the baseline (edits made through record()).
    bool saveChanges(PendingChanges::Marker marker = PendingChanges::Marker::Set);
    // Several changes as one: `edit` changes one copy of the settings as the
    // file holds them now, the end state is checked once (every profile whose
    // buttons change keeps a left click, every value within the mouse's
    // ranges) and what changed is saved in one replacement, or nothing is. `requests` gets what the
    // service must send for the changes, in the order to send them.
    Outcome changeAll(const std::function<void(MouseSettings&)>& edit,
                      std::vector<ServiceRequest>* requests);

    // Report-rate codes, fastest first, and their reports per second.
    static constexpr int kRateCodes[] = {1, 2, 4, 8};
    static int hertzOfRate(int code);

private:
    // Under the settings lock: the file read again when it changed, the edit
    // applied (it returns a refusal, the service request, or nothing when it
    // changed nothing), and a change saved.
    Outcome change(const std::function<Outcome(MouseSettings&)>& edit,
                   const std::function<bool()>& save);
    Outcome change(const std::function<Outcome(MouseSettings&)>& edit);
    void remember();

    QString path_;
    std::unique_ptr<MouseSettings> record_;
    std::unique_ptr<MouseSettings> baseline_;
    std::optional<platform::FileIdentity> identity_;
    bool completes_ = true;  // reload() rather than read()
};

}  // namespace tx::common
