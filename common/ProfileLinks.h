#pragma once

#include "common/MouseSettings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tx::common {

// The program that has the keyboard focus, as far as the desktop tells it:
// what names the program (its executable's path, or for a program run by
// Wine or an interpreter the program itself: ProgramIdentity), the names it
// gives its windows (the window class and instance, or an application id),
// the window's title and the runtime's executable. Any of them may be empty.
struct FocusedProgram {
    QString executable;   // absolute path, e.g. /usr/bin/gimp-2.10, or game.exe
    QString windowClass;  // e.g. "Gimp"
    QString instance;     // e.g. "gimp"
    QString appId;        // e.g. "org.gimp.GIMP"
    QString title{};      // the focused window's title
    QString runtime{};    // e.g. /usr/bin/python3.11 when executable is a script

    bool operator==(const FocusedProgram&) const = default;
};

// Profiles linked to programs: each profile holds a list of programs (an
// executable's path or name, a desktop application id or window class, or
// "title:" and a window-title pattern with * and ?). The first is the
// profile's "Exe", as the Windows programs read it; the others live in the
// suite's own section ("Profile<N>Program<M>", N 1-5, M 2-8). The one place
// that checks, writes and matches links; the window, the command line and
// the service all go through it.
class ProfileLinks {
public:
    static constexpr int kMaxPrograms = 8;
    using Lists = std::array<QStringList, MouseSettings::kProfiles>;

    // The mark of a window-title pattern: "title:*Firefox*".
    static QString titleMark() { return QStringLiteral("title:"); }
    // Why the text cannot be stored as a link (empty, too long for the
    // record, or with a control character that would break the file's
    // lines), or nothing when it can.
    static std::optional<QString> checkProgram(const QString& program);
    // Makes program the profile's only link under the settings lock; an
    // empty program unlinks every one. A path is stored resolved
    // (ProgramIdentity::resolved). False for a profile outside 0-4, a
    // refused program, or a file that cannot be written.
    static bool write(const QString& path, int profile, const QString& program);
    // The profile's whole list (at most kMaxPrograms, without repeats).
    static bool writePrograms(const QString& path, int profile, const QStringList& programs);
    // Adds a program to the profile's list (nothing when it is there).
    static bool add(const QString& path, int profile, const QString& program);
    // The links as stored now, read straight from the file: "Exe" only.
    static void read(const QString& path, MouseSettings& settings);
    // Every profile's list as stored now.
    static Lists readAll(const QString& path);
    static QStringList programs(const QString& path, int profile);
    // One profile's first link as stored now (empty: none).
    static QString program(const QString& path, int profile);
    // The short name shown for a link: the file name of a path, else the text.
    static QString displayName(const QString& program);
    // The profile whose links name the focused program, or -1; *which gets
    // the link that named it. A link by full path wins over one by file
    // name, which wins over one by class or application id (compared
    // ignoring case), which wins over a title pattern; a link naming the
    // runtime (python, wine) comes last. Among equals the lowest profile
    // wins.
    static int match(const Lists& lists, const FocusedProgram& focused, QString* which = nullptr);
    static int match(const MouseSettings& settings, const FocusedProgram& focused);
};

}  // namespace tx::common
