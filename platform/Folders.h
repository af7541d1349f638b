#pragma once

#include <QString>

namespace tx::platform {

// Where the suite's files live: the program folder (data files beside the
// executables), the per-user settings folder and the private runtime folder
// that holds the sockets and instance locks.
class Folders {
public:
    // Folder of the running executable, with a trailing '/'.
    static QString program();
    // $XDG_CONFIG_HOME, else ~/.config (no trailing '/').
    static QString configHome();
    // <config home>/TX90R4/GamingMouse/ (trailing '/'); not created here.
    static QString user();
    // $XDG_CACHE_HOME, else ~/.cache (no trailing '/').
    static QString cacheHome();
    // $XDG_STATE_HOME, else ~/.local/state (no trailing '/').
    static QString stateHome();
    // <state home>/tx90r4/ (trailing '/'): what a program keeps between runs
    // that is not a setting (the virtual mouse's memory); not created here.
    static QString state();
    // $XDG_RUNTIME_DIR/tx90r4/, else <cache home>/tx90r4-runtime/, created
    // with mode 0700 (a link is refused too). Empty, with *error set, when it cannot be made or is
    // unsafe (owned by another user, or writable by others).
    static QString runtime(QString* error = nullptr);
};

}  // namespace tx::platform
