/*
 * Starts the service when no window with its title is found, through the given launcher or a
 * detached process, and tells the footer that it is starting or why it failed.
 */
#include "config/ServiceStarter.h"

#include "common/WindowMessages.h"
#include "config/LinkFooter.h"
#include "platform/Launcher.h"
#include "platform/WindowLink.h"

namespace tx::config {

namespace {

bool launchDetached(const QString& program, qint64* pid, QString* why) {
    return platform::Launcher::start(program, {}, pid, why);
}

}  // namespace

bool ServiceStarter::startIfStopped(const QString& programFolder, LinkFooter& footer,
                                    const Launch& launch) {
    // A found service window means it already runs: nothing is launched.
    if (platform::WindowLink::find(QString::fromLatin1(msg::kServiceTitle))) {
        return false;
    }
    // The folder is joined as it is, so it must end in a separator: "/opt/x/" gives
    // "/opt/x/calvane".
    const QString program = programFolder + QString::fromLatin1(kProgram);
    qint64 pid = 0;
    QString why;
    // An empty launch falls back to launchDetached.
    if (!(launch ? launch : launchDetached)(program, &pid, &why)) {
        footer.serviceStartFailed(program, why);
        return false;
    }
    footer.serviceStarting(program, pid);
    return true;
}

}  // namespace tx::config
