#pragma once

#include <QString>
#include <QStringList>

namespace tx::ctl {

// The commands for people: show the mouse's settings, or change one of them
// the way the configuration window does (Mouse.ini written under its lock,
// then the service's message for that change).
class MouseCommands {
public:
    // Exit statuses.
    static constexpr int kDone = 0;
    static constexpr int kFailed = 1;   // the settings file cannot be read or written
    static constexpr int kRefused = 2;  // usage error or a value the mouse does not take

    static bool handles(const QString& command);
    // The command's own words follow it in `args`; `json` selects JSON output.
    static int run(const QString& command, const QStringList& args, bool json);
    // The usage lines of these commands.
    static const char* usage();
};

}  // namespace tx::ctl
