#pragma once

#include <QString>
#include <QStringList>

namespace tx::platform {

// Starts programs directly (never through a shell), detached from us.
class Launcher {
public:
    // Any executable, found on PATH when not a path.
    static bool start(const QString& program, const QStringList& arguments = {});
    // A program of the suite, from the program folder of this executable.
    static bool startSuiteProgram(const QString& name, const QStringList& arguments = {});
};

}  // namespace tx::platform
