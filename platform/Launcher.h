#pragma once

#include <QString>
#include <QStringList>

namespace tx::platform {

// Starts programs directly (never through a shell), detached from us. The
// program begins with an empty signal mask and every signal at its default
// disposition, whatever the starter blocks or ignores: the service blocks
// SIGTERM for its own handling, and the programs it starts must still end on
// it. Standard input is /dev/null.
class Launcher {
public:
    // Any executable, found on PATH when not a path. `pid`, when given,
    // receives the started program's process id; `why`, when given and the
    // program could not be started, the reason in words.
    static bool start(const QString& program, const QStringList& arguments = {},
                      qint64* pid = nullptr, QString* why = nullptr);
    // Starts program and, when it cannot be started or ends with a non-zero
    // status, fallback instead; neither is waited for (a process of its own,
    // adopted away from us, waits for the first). False only when nothing
    // could be forked.
    static bool startWithFallback(const QString& program, const QStringList& arguments,
                                  const QString& fallback, const QStringList& fallbackArguments);
    // A program of the suite, from the program folder of this executable.
    static bool startSuiteProgram(const QString& name, const QStringList& arguments = {});
};

}  // namespace tx::platform
