/*
 * Picks the profile for the focused program. focusChanged() arms a single-shot timer for kSettle.
 * settle() then reads the options and links from the settings file and calls hooks_.switchTo only
 * when the target differs from current_. byHand_ and current_ are atomics because chosenByHand may
 * come from any thread, while the file write, the timer and settle run on the timer's thread. A
 * settle that finds the mouse not ready waits in heldBack_ for mouseOpened.
 */
#include "service/ProfileFollower.h"

#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "service/ServiceLog.h"

#include <QThread>

namespace tx::service {

namespace {

bool isProfile(int profile) {
    return profile >= 0 && profile < common::MouseSettings::kProfiles;
}

}  // namespace

ProfileFollower::ProfileFollower(platform::DeadlineClock& clock, QString settingsPath, Hooks hooks)
    : clock_(clock), settingsPath_(std::move(settingsPath)), hooks_(std::move(hooks)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { settle(); });
}

void ProfileFollower::start(int profile) {
    if (!isProfile(profile)) {
        profile = 0;
    }
    current_ = profile;
    const int recorded = common::DesktopOptions::read(settingsPath_).handProfile;
    recordedHand_ = recorded;
    // A negative recorded value means no hand choice yet, so the start profile takes its place and
    // is written. For example, file -1 with start(2) writes 2.
    byHand_ = recorded >= 0 ? recorded : profile;
    recordHand();
}

void ProfileFollower::focusChanged(const common::FocusedProgram& program) {
    focused_ = program;
    // Each new focus moves the deadline, so only a focus that stays for 150 ms reaches settle.
    deadline_ = clock_.now() + kSettle;
    timer_.start(kSettle);
}

void ProfileFollower::chosenByHand(int profile) {
    if (!isProfile(profile)) {
        return;
    }
    byHand_ = profile;
    current_ = profile;
    // The file is written on the service's own thread only.
    if (QThread::currentThread() == timer_.thread()) {
        recordHand();
    } else {
        QMetaObject::invokeMethod(
            &timer_, [this] { recordHand(); }, Qt::QueuedConnection);
    }
}

void ProfileFollower::recordHand() {
    const int hand = byHand_;
    if (hand != recordedHand_ && common::DesktopOptions::writeHandProfile(settingsPath_, hand)) {
        // recordedHand_ changes only after a successful write, so a failed write is tried again on
        // the next call.
        recordedHand_ = hand;
    }
}

void ProfileFollower::mouseOpened(int profile) {
    if (isProfile(profile) && profile != current_) {
        chosenByHand(profile);
    }
    if (heldBack_) {
        heldBack_ = false;
        settleNow();
    }
}

void ProfileFollower::mouseHolds(int profile) {
    if (isProfile(profile) && profile != current_) {
        current_ = profile;
        settleNow();
    }
}

void ProfileFollower::optionsChanged() {
    const common::DesktopOptions options = common::DesktopOptions::read(settingsPath_);
    if (options.followPrograms) {
        settleNow();
        return;
    }
    deadline_.reset();
    timer_.stop();
    const int own = options.profileForUnlinked(byHand_);
    if (own != current_) {
        switchTo(own, QString());
    }
}

void ProfileFollower::settleNow() {
    if (focused_) {
        // A deadline of now makes settle pass its time check at once. Before any focus is seen,
        // nothing happens.
        deadline_ = clock_.now();
        settle();
    }
}

void ProfileFollower::settle() {
    if (!deadline_ || !focused_) {
        return;
    }
    const auto now = clock_.now();
    if (now < *deadline_) {
        // Woken early (a timer's slack): wait for the rest.
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - now));
        return;
    }
    deadline_.reset();
    const common::DesktopOptions options = common::DesktopOptions::read(settingsPath_);
    if (!options.followPrograms) {
        return;
    }
    if (hooks_.mouseReady && !hooks_.mouseReady()) {
        // The deadline is already cleared, so pending() reports false while the switch waits for
        // mouseOpened.
        heldBack_ = true;
        return;
    }
    const common::FocusedProgram& focused = *focused_;
    QString link;
    const int linked =
        common::ProfileLinks::match(common::ProfileLinks::readAll(settingsPath_), focused, &link);
    // A program linked to no profile falls back to profileForUnlinked with the last hand choice.
    const int target = linked >= 0 ? linked : options.profileForUnlinked(byHand_);
    if (target != current_) {
        qCDebug(lcService).noquote()
            << QStringLiteral("profile %1 for %2")
                   .arg(target + 1)
                   .arg(!focused.executable.isEmpty()    ? focused.executable
                        : !focused.windowClass.isEmpty() ? focused.windowClass
                                                         : focused.appId);
        switchTo(target, linked >= 0 ? common::ProfileLinks::displayName(link) : QString());
    }
}

void ProfileFollower::switchTo(int target, const QString& program) {
    // current_ changes before the hook runs, so the follower already names the target during the
    // call.
    current_ = target;
    hooks_.switchTo(target, program);
}

}  // namespace tx::service
