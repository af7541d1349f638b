#pragma once

#include <QString>
#include <functional>

namespace tx::config {

class LinkFooter;

// Starts the service from the program folder when the window opens and no
// service runs, so a first start from the menu needs nothing else; the
// footer says that it is starting or why it could not.
class ServiceStarter {
public:
    // Starts program; the process id, or false and why in words.
    using Launch = std::function<bool(const QString& program, qint64* pid, QString* why)>;

    // The service's file name in the program folder.
    static constexpr char kProgram[] = "calvane";

    // Starts the service unless one runs, with launch (empty: a detached
    // process of the system's); true when it started it.
    static bool startIfStopped(const QString& programFolder, LinkFooter& footer,
                               const Launch& launch = {});
};

}  // namespace tx::config
