#pragma once

#include "common/MouseSettings.h"

#include <QString>
#include <optional>

namespace tx::common {

// The program that has the keyboard focus, as far as the desktop tells it:
// its executable's path, and the names it gives its windows (the window
// class and instance, or an application id). Any of them may be empty.
struct FocusedProgram {
    QString executable;   // absolute path, e.g. /usr/bin/gimp-2.10
    QString windowClass;  // e.g. "Gimp"
    QString instance;     // e.g. "gimp"
    QString appId;        // e.g. "org.gimp.GIMP"

    bool operator==(const FocusedProgram&) const = default;
};

// Profiles linked to programs: each profile's "Exe" holds a program (an
// executable's path or name, or a desktop application id). The one place
// that checks, writes and matches links; the window, the command line and
// the service all go through it.
class ProfileLinks {
public:
    // Why the text cannot be stored as a link (empty, too long for the
    // record, or with a control character that would break the file's
    // lines), or nothing when it can.
    static std::optional<QString> checkProgram(const QString& program);
    // Writes profile's "Exe" under the settings lock; an empty program
    // unlinks. False for a profile outside 0-4, a refused program, or a file
    // that cannot be written.
    static bool write(const QString& path, int profile, const QString& program);
    // The links as stored now, read straight from the file.
    static void read(const QString& path, MouseSettings& settings);
    // One profile's link as stored now (empty: none).
    static QString program(const QString& path, int profile);
    // The short name shown for a link: the file name of a path, else the text.
    static QString displayName(const QString& program);
    // The profile whose link names the focused program, or -1. A link by
    // full path wins over one by file name, which wins over one by class or
    // application id (compared ignoring case); among equals the lowest
    // profile wins.
    static int match(const MouseSettings& settings, const FocusedProgram& focused);
};

}  // namespace tx::common
