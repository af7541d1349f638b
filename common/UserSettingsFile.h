#pragma once

#include <QString>

namespace tx::common {

// The state of the user's Mouse.ini at start, and its repair. Every program
// that starts from the file (the service, the window) prepares it the same
// way; the command line only inspects it.
class UserSettingsFile {
public:
    enum class State {
        Settings,    // holds at least one key (of any section)
        Missing,     // no file
        NoSettings,  // a file without any key: zero-length, NUL-filled, garbage
        Unreadable,  // cannot be read (and so is never replaced)
    };

    // What the file at path is now; *reason, for an unreadable file, says why.
    static State inspect(const QString& path, QString* reason = nullptr);

    // A missing file, or one without any key, becomes a copy of the
    // shipped defaults at defaultsPath; a damaged one is kept beside it as
    // "<path>.damaged". An unreadable file is left as it is. Returns the
    // state found; *note, when given, gets one line for the log or the user
    // (empty when the file held settings).
    static State prepare(const QString& path, const QString& defaultsPath, QString* note = nullptr);

    // Where prepare() keeps a damaged file.
    static QString damagedPath(const QString& path) { return path + QStringLiteral(".damaged"); }
};

}  // namespace tx::common
