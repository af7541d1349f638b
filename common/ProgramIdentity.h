#pragma once

#include <QString>
#include <QStringList>

namespace tx::common {

// What names a program for a link. Most programs are their executable; a
// program run by a runtime is what the runtime runs, since the runtime's
// executable names every program on it: for Wine and Proton the Windows
// program (its ".exe", from the command line, else from a window class such
// as "game.exe"), for an interpreter the script (made absolute) or the
// module, jar or main class it was asked to run.
class ProgramIdentity {
public:
    // executable: the process's executable as /proc tells it; arguments: its
    // command line, argv[0] first; folder: its working folder (for a script
    // named relatively); windowClass: a window's class, for Wine. Returns
    // the executable when nothing more telling is found.
    static QString of(const QString& executable, const QStringList& arguments,
                      const QString& folder = {}, const QString& windowClass = {});
    // The same for a running process of this user, from /proc/PID; empty
    // when the process is gone or another user's.
    static QString ofProcess(qint64 pid, const QString& windowClass = {});
    // Whether the executable is a runtime (Wine, an interpreter).
    static bool isRuntime(const QString& executable);
    // A link as it is best kept: an existing path with its links and
    // alternatives resolved (/usr/bin/x-terminal-emulator through
    // /etc/alternatives to the terminal itself), as /proc names the running
    // program; a bare name found on PATH that is such a link becomes the
    // resolved path; anything else stays as given.
    static QString resolved(const QString& program);
};

}  // namespace tx::common
