#pragma once

#include <QString>

namespace tx::common {

class ProfileFile;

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

    // Where prepare() and keepDamaged() keep a damaged file.
    static QString damagedPath(const QString& path) { return path + QStringLiteral(".damaged"); }

    // Whether the settings file was cut short (a write that never finished,
    // an editor's save read half-way): it starts as a whole record's file
    // does ("Setting", and "GROUP" with button records) but one of "GROUP1"
    // .. "GROUP4" has no key at all. A sparse file (a few keys, a profile's
    // links) is not one.
    static bool lostSections(const ProfileFile& file);
    // Copies the file as it is now to damagedPath (one flushed, atomic
    // replacement) and says so in the log, once per content. False when no
    // copy could be made.
    static bool keepDamaged(const QString& path);
};

}  // namespace tx::common
