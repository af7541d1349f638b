#pragma once

#include "common/ProfileLinks.h"
#include "platform/DeadlineClock.h"

#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace tx::service {

// Switches profiles with the program that has the focus: the profile linked
// to the focused program, and, while the focus is on a program linked to
// none, the user's own profile (a fixed one, or the one last chosen by hand:
// common::DesktopOptions). A focus must stay for kSettle before it counts, so
// a quick Alt+Tab through programs switches nothing; a switch is asked for
// only when the profile really changes. The links and the options are read
// from the settings file when a focus settles.
//
// Only a choice of the user's is "chosen by hand"; a profile the mouse holds
// because the follower put it there (seen again at a restart or a replug)
// never is, so the user's own profile survives both.
class ProfileFollower {
public:
    static constexpr std::chrono::milliseconds kSettle{150};

    struct Hooks {
        // Makes the profile current, as a profile pick does; program is the
        // linked program's short name (empty when returning to the user's own
        // profile).
        std::function<void(int profile, const QString& program)> switchTo;
        // Whether a switch can reach the mouse now; empty: always. A focus
        // that settles while it cannot is acted on when the mouse is back.
        std::function<bool()> mouseReady;
    };

    ProfileFollower(platform::DeadlineClock& clock, QString settingsPath, Hooks hooks);

    // The service starts with the mouse on profile (as the file says). With
    // no hand choice recorded yet, that one is the user's.
    void start(int profile);
    // A new focus; it settles kSettle later (the timer calls settle()).
    void focusChanged(const common::FocusedProgram& program);
    // The user chose a profile (window, command line or the mouse's
    // button), which is now the mouse's; may be called from any thread. It
    // is recorded in the settings file.
    void chosenByHand(int profile);
    // The mouse was read back after it opened and holds profile. Another
    // profile than the follower left there was chosen on the mouse while
    // apart; the same one is no choice. A switch held back while the mouse
    // was away happens now.
    void mouseOpened(int profile);
    // The mouse was given profile without the user choosing it (a reset or
    // an import sent whole): the focus decides again.
    void mouseHolds(int profile);
    // Following was turned on or off, or the profile for unlinked programs
    // changed: off returns to the user's own profile now, on looks at the
    // focus now.
    void optionsChanged();
    // Acts on the focus when it has stayed long enough; nothing otherwise.
    void settle();

    int lastChosenByHand() const { return byHand_; }
    // The profile in the mouse as far as choices and switches tell.
    int current() const { return current_; }
    bool pending() const { return deadline_.has_value(); }

private:
    void settleNow();
    void switchTo(int target, const QString& program);
    void recordHand();

    platform::DeadlineClock& clock_;
    QString settingsPath_;
    Hooks hooks_;
    std::atomic<int> byHand_{0};
    std::atomic<int> current_{0};
    int recordedHand_ = -1;  // as last written to the file
    std::optional<platform::DeadlineClock::TimePoint> deadline_;
    std::optional<common::FocusedProgram> focused_;
    bool heldBack_ = false;  // a switch waits for the mouse
    QTimer timer_;
};

}  // namespace tx::service
