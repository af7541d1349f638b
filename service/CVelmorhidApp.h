#pragma once

#include <QStringList>

namespace tx::service {

// The application object of calvane: options, the single-instance rule, the
// main window and the message loop; SIGTERM and SIGINT end it as closing
// its window does.
class CVelmorhidApp {
public:
    // Runs the service; the process's exit status.
    static int run(int argc, char** argv);
};

}  // namespace tx::service
