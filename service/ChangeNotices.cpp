/*
 * Turns profile, DPI-stage, focus-advice and backup events into desktop notices through an
 * optional Notifier. The profile and DPI notices are shown only when the settings file's desktop
 * options enable change notices. Every call reads the file afresh, so a change made in the
 * configuration window applies to the next event. Focus advice has its own option, and backup
 * notices are shown whenever a notifier is present.
 */
#include "service/ChangeNotices.h"

#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/ProfileFile.h"
#include "service/host/Notifier.h"

#include <memory>

namespace tx::service {

using common::MouseSettings;

ChangeNotices::ChangeNotices(QString settingsPath, Notifier* notifier)
    : settingsPath_(std::move(settingsPath)), notifier_(notifier) {}

// Without a notifier nothing is shown; the option is read from the file on each call.
bool ChangeNotices::enabled() const {
    return notifier_ && common::DesktopOptions::read(settingsPath_).changeNotices;
}

// Profile numbers are shown from 1: profile 2 named "Game" gives "Profile 3 · Game", and with no
// name just "Profile 3".
QString ChangeNotices::profileText(int profile, const QString& name) {
    const QString number = QStringLiteral("Profile %1").arg(profile + 1);
    return name.isEmpty() ? number : number + QStringLiteral(" \u00b7 ") + name;
}

QString ChangeNotices::dpiText(int dpi) {
    return QStringLiteral("%1 DPI").arg(dpi);
}

// Out-of-range profiles are ignored. A program name given by the caller wins over the profile's
// stored Name, which is trimmed.
void ChangeNotices::profileChanged(int profile, const QString& program) {
    if (profile < 0 || profile >= MouseSettings::kProfiles || !enabled()) {
        return;
    }
    QString name = program;
    if (name.isEmpty()) {
        name = common::ProfileFile(settingsPath_)
                   .GetString(MouseSettings::groupSection(profile), QStringLiteral("Name"))
                   .trimmed();
    }
    notifier_->show(profileText(profile, name));
}

void ChangeNotices::dpiStageChanged(int stage) {
    if (stage < 0 || stage >= MouseSettings::kDpiStages || !enabled()) {
        return;
    }
    // Defaults first, so that stages missing from the file keep their default level.
    auto s = std::make_unique<MouseSettings>();
    s->setDefaults();
    s->readDpiStages(settingsPath_);
    const int level = s->dpiStages[stage].level;
    // A stage the file does not hold yet has no DPI to tell.
    if (level < 1 || level > 12) {
        return;
    }
    notifier_->show(dpiText(common::dpiOfLevel(level)));
}

// Governed by the follow-programs option, not by the change-notices option.
void ChangeNotices::followAdvice(const QString& text) {
    if (notifier_ && common::DesktopOptions::read(settingsPath_).followPrograms) {
        notifier_->show(text);
    }
}

void ChangeNotices::backupMade(int taken, int conflicts) {
    if (notifier_) {
        notifier_->show(backupText(taken, conflicts));
    }
}

// Replaced settings take precedence: taken 3 with conflicts 2 gives the "3 of yours were replaced"
// text, and the conflict count is shown only when taken is 0.
QString ChangeNotices::backupText(int taken, int conflicts) {
    const QString kept = QStringLiteral("\"tx90r4ctl restore 1\" or Restore in the window");
    if (taken > 0) {
        return QStringLiteral(
                   "The mouse held other settings: %1 of yours were replaced. Your "
                   "earlier settings are kept; %2 brings them back.")
            .arg(taken)
            .arg(kept);
    }
    return QStringLiteral(
               "%1 settings changed on the mouse and here: yours were kept, the "
               "mouse's are in a backup (%2).")
        .arg(conflicts)
        .arg(kept);
}

}  // namespace tx::service
