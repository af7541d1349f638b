#pragma once

#include <QString>
#include <QStringList>

namespace tx::ctl {

// The commands for profiles that follow programs: following on or off, and
// the profile for programs linked to none (a fixed one, or the one chosen
// last by hand). They write the suite's own section of Mouse.ini and tell a
// running service, which returns to the user's own profile at once when
// following is turned off.
class FollowCommands {
public:
    static bool handles(const QString& command);
    static int run(const QString& command, const QStringList& args);
    static const char* usage();
};

}  // namespace tx::ctl
