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
// to the focused program, and the profile last chosen by hand while the
// focus is on a program linked to none. A focus must stay for kSettle before
// it counts, so a quick Alt+Tab through programs switches nothing; a switch
// is asked for only when the profile really changes. The links and the
// on/off setting are read from the settings file when a focus settles.
class ProfileFollower {
public:
    static constexpr std::chrono::milliseconds kSettle{150};

    struct Hooks {
        // Makes the profile current, as a profile pick does; program is the
        // linked program's short name (empty when returning to the profile
        // chosen by hand).
        std::function<void(int profile, const QString& program)> switchTo;
    };

    ProfileFollower(platform::DeadlineClock& clock, QString settingsPath, Hooks hooks,
                    int chosenByHand);

    // A new focus; it settles kSettle later (the timer calls settle()).
    void focusChanged(const common::FocusedProgram& program);
    // The user chose a profile (window, command line or the mouse's
    // button), which is now the mouse's; may be called from any thread.
    void chosenByHand(int profile);
    // Acts on the focus when it has stayed long enough; nothing otherwise.
    void settle();

    int lastChosenByHand() const { return byHand_; }
    // The profile in the mouse as far as choices and switches tell.
    int current() const { return current_; }
    bool pending() const { return deadline_.has_value(); }

private:
    platform::DeadlineClock& clock_;
    QString settingsPath_;
    Hooks hooks_;
    std::atomic<int> byHand_;
    std::atomic<int> current_;
    std::optional<platform::DeadlineClock::TimePoint> deadline_;
    common::FocusedProgram focused_;
    QTimer timer_;
};

}  // namespace tx::service
