/*
 * Handles the follow and unlinked commands. run refuses to go on unless the user's settings file
 * exists, then reads the desktop options. With no value, it prints the current state. With one
 * checked value, it writes that single option through DesktopOptions, and written posts a change
 * notice to the service window. say sends kDone text to stdout and every other status to stderr.
 */
#include "FollowCommands.h"

#include "MouseCommands.h"
#include "common/DesktopOptions.h"
#include "common/MouseSettings.h"
#include "common/WindowMessages.h"
#include "platform/WindowLink.h"

#include <QFileInfo>
#include <cstdio>

namespace tx::ctl {

namespace {

using common::DesktopOptions;

// Each line starts indented so it continues a usage block that begins elsewhere.
constexpr char kUsage[] =
    "       tx90r4ctl follow [on|off]            (profiles switch with the focused program)\n"
    "       tx90r4ctl unlinked [1-5|hand]        (the profile for programs linked to none:\n"
    "                                             that one, or the one chosen last by hand)\n";

// say appends the newline itself and returns the status, so callers can return say(...) directly.
int say(int status, const QString& text) {
    std::fputs((text + u'\n').toUtf8().constData(),
               status == MouseCommands::kDone ? stdout : stderr);
    return status;
}

// unlinkedProfile is zero-based and negative for "hand". For example, 2 prints "3", while -1 with
// handProfile 1 prints "hand (profile 2)".
QString unlinkedText(const DesktopOptions& o) {
    QString text =
        o.unlinkedProfile >= 0 ? QString::number(o.unlinkedProfile + 1) : QStringLiteral("hand");
    if (o.unlinkedProfile < 0 && o.handProfile >= 0) {
        text += QStringLiteral(" (profile %1)").arg(o.handProfile + 1);
    }
    return text;
}

int written(bool ok, const QString& path) {
    if (!ok) {
        return say(MouseCommands::kFailed,
                   QStringLiteral("tx90r4ctl: %1: cannot be written").arg(path));
    }
    // Nothing to tell when the service does not run: it reads the file at start.
    platform::WindowLink::post(QString::fromLatin1(msg::kServiceTitle), msg::kFollowOptionsChanged,
                               0, 0);
    return MouseCommands::kDone;
}

}  // namespace

bool FollowCommands::handles(const QString& command) {
    return command == QLatin1String("follow") || command == QLatin1String("unlinked");
}

const char* FollowCommands::usage() {
    return kUsage;
}

int FollowCommands::run(const QString& command, const QStringList& args) {
    const QString path = common::MouseSettings::userFilePath();
    if (!QFileInfo::exists(path)) {
        return say(MouseCommands::kFailed,
                   QStringLiteral("tx90r4ctl: %1: no settings file yet (start calvane or "
                                  "TX90R4 once)")
                       .arg(path));
    }
    const DesktopOptions options = DesktopOptions::read(path);
    // Both commands take at most one value, so extra values are refused before anything is
    // checked.
    if (args.size() > 1) {
        return say(MouseCommands::kRefused,
                   QStringLiteral("tx90r4ctl: %1 takes one value").arg(command));
    }
    if (command == QLatin1String("follow")) {
        if (args.isEmpty()) {
            return say(MouseCommands::kDone,
                       QStringLiteral("follow      %1\nunlinked    %2")
                           .arg(options.followPrograms ? "on" : "off", unlinkedText(options)));
        }
        if (args[0] != QLatin1String("on") && args[0] != QLatin1String("off")) {
            return say(MouseCommands::kRefused,
                       QStringLiteral("tx90r4ctl: follow: %1 is neither on nor off").arg(args[0]));
        }
        return written(DesktopOptions::writeFollowPrograms(path, args[0] == QLatin1String("on")),
                       path);
    }
    if (args.isEmpty()) {
        return say(MouseCommands::kDone, unlinkedText(options));
    }
    bool number = false;
    // "hand" does not parse as a number, so number stays false and -1 is written. "3" passes the 1
    // to kProfiles check and is written as 2.
    const int n = args[0].toInt(&number);
    if (args[0] != QLatin1String("hand") &&
        (!number || n < 1 || n > common::MouseSettings::kProfiles)) {
        return say(MouseCommands::kRefused,
                   QStringLiteral("tx90r4ctl: unlinked: %1 is neither a profile (1-5) nor hand")
                       .arg(args[0]));
    }
    return written(DesktopOptions::writeUnlinkedProfile(path, number ? n - 1 : -1), path);
}

}  // namespace tx::ctl
