#include "service/ProfileFollower.h"

#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "service/ServiceLog.h"

#include <memory>

namespace tx::service {

ProfileFollower::ProfileFollower(platform::DeadlineClock& clock, QString settingsPath, Hooks hooks,
                                 int chosenByHand)
    : clock_(clock),
      settingsPath_(std::move(settingsPath)),
      hooks_(std::move(hooks)),
      byHand_(chosenByHand),
      current_(chosenByHand) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { settle(); });
}

void ProfileFollower::focusChanged(const common::FocusedProgram& program) {
    focused_ = program;
    deadline_ = clock_.now() + kSettle;
    timer_.start(kSettle);
}

void ProfileFollower::chosenByHand(int profile) {
    if (profile >= 0 && profile < common::MouseSettings::kProfiles) {
        byHand_ = profile;
        current_ = profile;
    }
}

void ProfileFollower::settle() {
    if (!deadline_) {
        return;
    }
    const auto now = clock_.now();
    if (now < *deadline_) {
        // Woken early (a timer's slack): wait for the rest.
        timer_.start(std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - now));
        return;
    }
    deadline_.reset();
    if (!common::DesktopOptions::read(settingsPath_).followPrograms) {
        return;
    }
    auto links = std::make_unique<common::MouseSettings>();
    common::ProfileLinks::read(settingsPath_, *links);
    const int linked = common::ProfileLinks::match(*links, focused_);
    const int target = linked >= 0 ? linked : byHand_.load();
    if (target != current_) {
        qCDebug(lcService).noquote()
            << QStringLiteral("profile %1 for %2")
                   .arg(target + 1)
                   .arg(!focused_.executable.isEmpty()    ? focused_.executable
                        : !focused_.windowClass.isEmpty() ? focused_.windowClass
                                                          : focused_.appId);
        current_ = target;
        hooks_.switchTo(target, linked >= 0 ? common::ProfileLinks::displayName(
                                                  links->groups[linked].exeText().trimmed())
                                            : QString());
    }
}

}  // namespace tx::service
